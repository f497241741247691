#include "player/file_source.h"

#include "tag/file_error.h"

#include <fcntl.h>

namespace player {

std::variant<FileSource, FailureReason> OpenFileSource(const std::filesystem::path& path) {
    // O_NONBLOCK changes nothing for the reads of a regular file, so it is left set.
    std::error_code error;
    struct stat status {};
    tag::FileDescriptor opened = tag::OpenRegular(path, O_RDONLY, error, status);
    if (opened.Valid()) {
        return FileSource(std::move(opened));
    }
    if (error == tag::TrailerError::NotARegularFile) {
        return FailureReason::NotAFile;
    }
    return FailureReasonFor(error);
}

} // namespace player
