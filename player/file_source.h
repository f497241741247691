#pragma once

#include "player/playback_failure.h"
#include "tag/file_access.h"

#include <filesystem>
#include <utility>
#include <variant>

namespace player {

// A file opened and checked for the back end, kept open as long as this object lives. The back end
// reaches it as /proc/self/fd/N, so it plays exactly the file that was checked, whatever its name
// is or becomes.
class FileSource {
public:
    explicit FileSource(tag::FileDescriptor opened) noexcept : descriptor(std::move(opened)) {}

    int Descriptor() const { return descriptor.Get(); }

private:
    tag::FileDescriptor descriptor;
};

// Opens `path` for reading without waiting on it (a FIFO or device would block an ordinary open)
// and accepts only a regular file.
std::variant<FileSource, FailureReason> OpenFileSource(const std::filesystem::path& path);

} // namespace player
