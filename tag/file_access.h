#pragma once

#include "tag/file_error.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tag {

// The POSIX file access the MP3 readers and writers share: the tag codec here, the player's file
// checks and the tag panel's notice. It stays on the standard library and POSIX, so that tag/ can
// use it.

// The error of the system call that has just failed, from errno.
std::error_code LastError() noexcept;

// Owns an open file descriptor and closes it with itself.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) noexcept : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    void Close() noexcept;
    int Get() const noexcept { return fd; }
    bool Valid() const noexcept { return fd >= 0; }

private:
    int fd;
};

// Opens `path` with `flags` (O_RDONLY, O_RDWR...) and accepts only a regular file, described in
// `info`. O_NONBLOCK so that a FIFO or device named like a song never blocks the open; the type is
// checked on the opened descriptor, so nothing can be swapped in between. On failure the result
// is not valid and `error` holds the open's or fstat's error, EISDIR for a folder or
// TrailerError::NotARegularFile for anything else that is no regular file.
FileDescriptor OpenRegular(const std::filesystem::path& path, int flags, std::error_code& error,
                           struct stat& info);

// Which file a path led to when it was read: the file itself (device and inode) and, when the path
// is a symbolic link, the link's own target, so that a later save can tell that the name still
// leads to that file and not to one moved over it or pointed at since.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<std::string> linkTarget; // nullopt: the path is no symbolic link
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The target of `path` itself when it is a symbolic link; nullopt when it is none (or is gone).
std::optional<std::string> LinkTarget(const std::filesystem::path& path);

// The identity of the file `opened` describes (its descriptor's fstat), reached through `path`.
FileIdentity IdentityOf(const std::filesystem::path& path, const struct stat& opened);

// Reads up to `size` bytes at `offset`, fewer only at the end of the file or on an error (then in
// `error`); an interrupted read is retried. Returns how many were read.
std::size_t ReadUpTo(int fd, void* data, std::size_t size, off_t offset, std::error_code& error) noexcept;

// Reads exactly `size` bytes at `offset`; a short read means the file shrank meanwhile
// (TrailerError::FileChanged).
std::error_code ReadFully(int fd, void* data, std::size_t size, off_t offset) noexcept;

// Writes all of `data` at `offset`, or at the end of a file open to append when `offset` is -1;
// an interrupted write is retried.
std::error_code WriteFully(int fd, const void* data, std::size_t size, off_t offset) noexcept;

} // namespace tag
