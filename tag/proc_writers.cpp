/*
 * Walks the numeric entries of /proc and, for each process, pairs the descriptors in its fd
 * directory with the texts of the same names in fdinfo. A descriptor passes from a cheap inode
 * check on the text to a device and inode check on the open file itself, then to its access mode.
 * The first one that is not read-only ends the walk.
 */
#include "tag/proc_writers.h"

#include "tag/file_access.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tag {
namespace {

struct DirCloser {
    // Closes the descriptor under the stream too, so nothing else may close it.
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using Directory = std::unique_ptr<DIR, DirCloser>;

Directory OpenDirectoryAt(int at, const char* name) noexcept {
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    // A failed fdopendir leaves the descriptor with the caller; after success it belongs to the
    // stream.
    if (dir == nullptr)
        ::close(fd);
    return Directory(dir);
}

bool IsNumber(const char* name) noexcept {
    return *name != '\0' && std::all_of(name, name + std::char_traits<char>::length(name),
                                        [](char c) { return c >= '0' && c <= '9'; });
}

// The value of the line "`key`:\t..." of a /proc fdinfo text, in `base`.
std::optional<unsigned long long> FdInfoValue(std::string_view info, std::string_view key, int base) {
    for (std::size_t at = 0; at < info.size();) {
        // A last line without a newline runs to the end of the text, and `at` then passes the size
        // and ends the loop.
        const std::size_t end = std::min(info.find('\n', at), info.size());
        std::string_view line = info.substr(at, end - at);
        at = end + 1;
        // The colon must follow at once, so that "ino" does not match a line starting "inotify".
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        line.remove_prefix(key.size() + 1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        unsigned long long value = 0;
        if (std::from_chars(line.data(), line.data() + line.size(), value, base).ec != std::errc())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::string ReadSmallFileAt(int at, const char* name) {
    std::string text;
    const FileDescriptor fd(::openat(at, name, O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.Valid())
        return text;
    std::array<char, 512> buffer;
    ssize_t n;
    // An interrupted read is tried again; any other failure ends the text with what came before
    // it.
    while ((n = ::read(fd.Get(), buffer.data(), buffer.size())) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

} // namespace

Writers WritersInProc(int self, const struct stat& file) {
    const FileDescriptor proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Opened anew through ".", so that `proc` stays ours for the lookups below while the stream
    // owns its own descriptor.
    const Directory processes = proc.Valid() ? OpenDirectoryAt(proc.Get(), ".") : nullptr;
    if (!processes)
        return Writers::Unknown;
    const std::string ownPid = std::to_string(::getpid());
    const std::string ownFd = std::to_string(self);
    while (const dirent* process = ::readdir(processes.get())) {
        if (!IsNumber(process->d_name))
            continue;
        const std::string pid = process->d_name;
        const Directory fds = OpenDirectoryAt(proc.Get(), (pid + "/fd").c_str());
        const FileDescriptor infos(
            ::openat(proc.Get(), (pid + "/fdinfo").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fds || !infos.Valid())
            continue; // another user's process, or one that has just ended
        while (const dirent* entry = ::readdir(fds.get())) {
            if (!IsNumber(entry->d_name) || (pid == ownPid && entry->d_name == ownFd))
                continue;
            const std::string info = ReadSmallFileAt(infos.Get(), entry->d_name);
            const auto inode = FdInfoValue(info, "ino", 10);
            // Without a readable inode number the descriptor is not ruled out: fstatat decides.
            if (inode && *inode != file.st_ino)
                continue;
            struct stat open {};
            // Flags of 0 follow the link to the open file. Inode numbers repeat across devices, so
            // both must match.
            if (::fstatat(::dirfd(fds.get()), entry->d_name, &open, 0) != 0 || open.st_dev != file.st_dev ||
                open.st_ino != file.st_ino)
                continue;
            const auto flags = FdInfoValue(info, "flags", 8);
            // Flags are octal: 0100002 masked with O_ACCMODE gives 2, O_RDWR, a writer. Flags that
            // cannot be read count as a writer too.
            if (!flags || (*flags & O_ACCMODE) != O_RDONLY)
                return Writers::Present;
        }
    }
    // Processes skipped above leave no trace in this answer.
    return Writers::None;
}

} // namespace tag
