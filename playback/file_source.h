#pragma once

#include <QUrl>

#include <filesystem>

namespace playback {

// The URL under which the media back end opens a local file. The back end turns file URLs into
// text names, which loses a name that is not valid UTF-8; such a file is opened here by its bytes
// and handed over as /proc/self/fd/N, kept open as long as this object lives.
class FileSource {
public:
    explicit FileSource(const std::filesystem::path& path);
    ~FileSource();
    FileSource(FileSource&& other) noexcept;
    FileSource& operator=(FileSource&& other) noexcept;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    const QUrl& Url() const { return url; }

private:
    int descriptor = -1;
    QUrl url;
};

} // namespace playback
