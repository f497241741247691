#include "tag/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tag {

std::error_code LastError() noexcept {
    return {errno, std::system_category()};
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    Close();
}

void FileDescriptor::Close() noexcept {
    if (fd >= 0)
        ::close(std::exchange(fd, -1));
}

FileDescriptor OpenRegular(const std::filesystem::path& path, int flags, std::error_code& error,
                           struct stat& info) {
    FileDescriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.Valid()) {
        error = LastError();
        return fd;
    }
    if (::fstat(fd.Get(), &info) != 0) {
        error = LastError();
        return FileDescriptor();
    }
    if (S_ISDIR(info.st_mode)) {
        error = {EISDIR, std::system_category()}; // as opening one for writing says
        return FileDescriptor();
    }
    if (!S_ISREG(info.st_mode)) {
        error = TrailerError::NotARegularFile;
        return FileDescriptor();
    }
    return fd;
}

std::optional<std::string> LinkTarget(const std::filesystem::path& path) {
    // readlink itself says when the path is no link (EINVAL), so no lstat is asked first. A target
    // that fills the buffer may have been cut: grow until it fits.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

FileIdentity IdentityOf(const std::filesystem::path& path, const struct stat& opened) {
    return {opened.st_dev, opened.st_ino, LinkTarget(path)};
}

std::size_t ReadUpTo(int fd, void* data, std::size_t size, off_t offset, std::error_code& error) noexcept {
    auto* into = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = LastError();
            break;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::error_code ReadFully(int fd, void* data, std::size_t size, off_t offset) noexcept {
    std::error_code error;
    if (ReadUpTo(fd, data, size, offset, error) != size && !error)
        return TrailerError::FileChanged;
    return error;
}

std::error_code WriteFully(int fd, const void* data, std::size_t size, off_t offset) noexcept {
    const auto* from = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, from, size) : ::pwrite(fd, from, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LastError();
        if (n == 0)
            return std::make_error_code(std::errc::io_error);
        from += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return {};
}

} // namespace tag
