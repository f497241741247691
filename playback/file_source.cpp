#include "playback/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace playback {

FileSource::~FileSource() {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

std::variant<FileSource, FailureReason> OpenFileSource(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO with no writer, or some devices, would otherwise wait. It changes
    // nothing for the reads of a regular file, so it is left set.
    FileSource source(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (source.Descriptor() < 0) {
        switch (errno) {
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
    struct stat status {};
    if (::fstat(source.Descriptor(), &status) != 0) {
        return FailureReason::Unreadable;
    }
    if (S_ISDIR(status.st_mode)) {
        return FailureReason::Folder;
    }
    if (!S_ISREG(status.st_mode)) {
        return FailureReason::NotAFile;
    }
    return source;
}

} // namespace playback
