#pragma once

#include "playback/playback_failure.h"

#include <QString>
#include <QUrl>

#include <filesystem>
#include <utility>
#include <variant>

namespace playback {

// A file opened and checked for the back end, kept open as long as this object lives. The back end
// reaches it as /proc/self/fd/N, so it plays exactly the file that was checked, whatever its name
// is or becomes.
class FileSource {
public:
    explicit FileSource(int openDescriptor) noexcept : descriptor(openDescriptor) {}
    ~FileSource();
    FileSource(FileSource&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}
    FileSource& operator=(FileSource&& other) noexcept {
        std::swap(descriptor, other.descriptor);
        return *this;
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    int Descriptor() const { return descriptor; }
    QUrl Url() const { return QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(descriptor)); }

private:
    int descriptor = -1;
};

// Opens `path` for reading without waiting on it (a FIFO or device would block an ordinary open)
// and accepts only a regular file.
std::variant<FileSource, FailureReason> OpenFileSource(const std::filesystem::path& path);

} // namespace playback
