#include "playback/file_source.h"

#include "tag/trailer.h"

#include <fcntl.h>

#include <cerrno>

namespace playback {

std::variant<FileSource, FailureReason> OpenFileSource(const std::filesystem::path& path) {
    // O_NONBLOCK changes nothing for the reads of a regular file, so it is left set.
    std::error_code error;
    struct stat status {};
    tag::FileDescriptor opened = tag::OpenRegular(path, O_RDONLY, error, status);
    if (opened.valid()) {
        return FileSource(std::move(opened));
    }
    if (error == tag::TrailerError::NotARegularFile) {
        return FailureReason::NotAFile;
    }
    if (error.category() != std::system_category()) {
        return FailureReason::Unreadable;
    }
    switch (error.value()) {
    case EISDIR:
        return FailureReason::Folder;
    case EACCES:
    case EPERM:
        return FailureReason::AccessDenied;
    case ENXIO: // a socket, or a device with nothing behind it
    case ENODEV:
        return FailureReason::NotAFile;
    default:
        return FailureReason::Unreadable;
    }
}

} // namespace playback
