#include "tag/trailer.h"

#include "tag/codepage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tag {
namespace {

using Block = std::array<char, TrailerSize>;
constexpr std::string_view Marker = "TAG";

// ID3v1.1 keeps a track number in the comment's last two bytes: a 0x00, then the track.
constexpr std::size_t CommentAt = IdWidth + TitleWidth + ArtistWidth + AlbumWidth + YearWidth;
constexpr std::size_t TrackCommentWidth = CommentWidth - 2;
constexpr std::size_t TrackFlagAt = CommentAt + TrackCommentWidth;
constexpr std::size_t TrackAt = TrackFlagAt + 1;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }

private:
    int fd_;
};

std::error_code LastError() noexcept {
    return {errno, std::system_category()};
}

// O_NONBLOCK so that a FIFO or device named like a song never blocks the open; the type is
// checked on the opened descriptor, so nothing can be swapped in between.
FileDescriptor OpenRegular(const std::filesystem::path& path, int flags, std::error_code& error,
                           struct stat& info) {
    FileDescriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        error = LastError();
        return fd;
    }
    if (::fstat(fd.get(), &info) != 0) {
        error = LastError();
        return FileDescriptor(-1);
    }
    if (S_ISDIR(info.st_mode)) {
        error = {EISDIR, std::system_category()}; // as opening one for writing says
        return FileDescriptor(-1);
    }
    if (!S_ISREG(info.st_mode)) {
        error = TrailerError::NotARegularFile;
        return FileDescriptor(-1);
    }
    return fd;
}

// Reads exactly `size` bytes at `offset`; a short read means the file shrank meanwhile.
std::error_code ReadFully(int fd, char* data, std::size_t size, off_t offset) noexcept {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LastError();
        if (n == 0)
            return TrailerError::FileChanged;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return {};
}

std::error_code WriteFully(int fd, const char* data, std::size_t size, off_t offset) noexcept {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LastError();
        if (n == 0)
            return std::make_error_code(std::errc::io_error);
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return {};
}

bool HasMarker(const char* bytes) noexcept {
    return std::string_view(bytes, Marker.size()) == Marker;
}

bool IsHighSurrogate(char16_t c) noexcept {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) noexcept {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at `i`, advancing `i` past it; a lone surrogate is a code point of its own.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) noexcept {
    const char16_t c = text[i++];
    if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
        const char16_t low = text[i++];
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
    return c;
}

char* EncodeField(char* out, std::u16string_view text, std::size_t width) {
    const std::u16string fitted = FitToWidth(text, width);
    for (std::size_t i = 0; i < fitted.size();)
        *out++ = static_cast<char>(codepage::EncodeChar(NextCodePoint(fitted, i)));
    return out;
}

Block Encode(const TagRecord& record) {
    static_assert(Marker.size() == IdWidth);
    Block block;
    char* out = block.data();
    // The marker is what makes the block a trailer; a caller's Id cannot change it.
    out = std::copy(Marker.begin(), Marker.end(), out);
    out = EncodeField(out, record.Title, TitleWidth);
    out = EncodeField(out, record.Artist, ArtistWidth);
    out = EncodeField(out, record.Album, AlbumWidth);
    out = EncodeField(out, record.Year, YearWidth);
    out = EncodeField(out, record.Comment, CommentWidth);
    *out = static_cast<char>(record.Genre);
    return block;
}

TagRecord Decode(const Block& block) {
    const std::string_view bytes(block.data(), block.size());
    std::size_t at = 0;
    auto next = [&](std::size_t width) {
        auto field = codepage::Decode(bytes.substr(at, width));
        at += width;
        return field;
    };
    TagRecord record;
    record.Id = next(IdWidth);
    record.Title = next(TitleWidth);
    record.Artist = next(ArtistWidth);
    record.Album = next(AlbumWidth);
    record.Year = next(YearWidth);
    record.Comment = next(CommentWidth);
    record.Genre = static_cast<std::uint8_t>(bytes[at]);
    return record;
}

// A save of a comment that leaves the track number room keeps the track of the trailer it replaces.
void KeepTrack(Block& block, const Block& old, std::u16string_view comment) {
    if (old[TrackFlagAt] != '\0' || old[TrackAt] == '\0' || !CommentKeepsTrack(comment))
        return;
    EncodeField(block.data() + CommentAt, comment, TrackCommentWidth);
    block[TrackFlagAt] = '\0';
    block[TrackAt] = old[TrackAt];
}

enum class Writers { None, Present, Unknown };

// Whether some process has the file open for writing, asked through a read lease, which the system
// grants only while no one does. `fd` must be read-only and no writer of our own may exist yet: it
// would count, and opening one while the lease is held breaks the lease. The lease is dropped at
// once. A writer opening while it is held breaks it, and the system then sends the holder SIGIO,
// whose default is to end the program: it is sent to this thread, blocked, and taken back here.
// Unknown where the system cannot tell (a file of another user, a network file system).
Writers ProbeWriters(int fd) noexcept {
    sigset_t sigio, previous, pending;
    ::sigemptyset(&sigio);
    ::sigaddset(&sigio, SIGIO);
    if (::pthread_sigmask(SIG_BLOCK, &sigio, &previous) != 0)
        return Writers::Unknown;
    Writers writers = Writers::Unknown;
    // A SIGIO already pending would be the program's own and could not be told from the lease's.
    const f_owner_ex thisThread{F_OWNER_TID, ::gettid()};
    if (::sigpending(&pending) == 0 && !::sigismember(&pending, SIGIO) &&
        ::fcntl(fd, F_SETOWN_EX, &thisThread) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            // A lease being broken already reads as its target, F_UNLCK.
            writers = ::fcntl(fd, F_GETLEASE) == F_RDLCK ? Writers::None : Writers::Present;
            (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
            const timespec now{};
            if (::sigtimedwait(&sigio, nullptr, &now) == SIGIO)
                writers = Writers::Present;
        } else if (errno == EAGAIN) {
            writers = Writers::Present;
        }
    }
    (void)::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return writers;
}

// Checked first, since passing RLIMIT_FSIZE raises SIGXFSZ, which ends a program that does not
// ignore it, midway through the write.
std::error_code CheckFileSizeLimit(off_t end) noexcept {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(end) > limit.rlim_cur)
        return {EFBIG, std::system_category()};
    return {};
}

class TrailerCategoryImpl final : public std::error_category {
public:
    const char* name() const noexcept override { return "tag"; }
    std::string message(int value) const override {
        switch (static_cast<TrailerError>(value)) {
        case TrailerError::NotARegularFile:
            return "not a regular file";
        case TrailerError::FileChanged:
            return "the file changed while it was being written";
        case TrailerError::FileInUse:
            return "another process has the file open for writing";
        }
        return "unknown tag error";
    }
    std::error_condition default_error_condition(int value) const noexcept override {
        switch (static_cast<TrailerError>(value)) {
        case TrailerError::NotARegularFile:
            return std::errc::invalid_argument;
        case TrailerError::FileInUse:
            return std::errc::text_file_busy;
        case TrailerError::FileChanged:
            break;
        }
        return std::errc::io_error;
    }
};

} // namespace

const std::error_category& TrailerCategory() noexcept {
    static const TrailerCategoryImpl category;
    return category;
}

std::error_code make_error_code(TrailerError e) noexcept {
    return {static_cast<int>(e), TrailerCategory()};
}

std::u16string FitToWidth(std::u16string_view text, std::size_t width) {
    std::size_t end = 0;
    std::size_t count = 0;
    while (count < width && end < text.size()) {
        NextCodePoint(text, end);
        ++count;
    }
    std::u16string fitted(text.substr(0, end));
    fitted.append(width - count, u' ');
    return fitted;
}

std::optional<std::uint8_t> TrackNumber(const TagRecord& record) {
    const std::u16string comment = FitToWidth(record.Comment, CommentWidth);
    std::size_t i = 0;
    for (std::size_t skipped = 0; skipped < TrackCommentWidth; ++skipped)
        NextCodePoint(comment, i);
    if (NextCodePoint(comment, i) != U'\0')
        return std::nullopt;
    const std::uint8_t track = codepage::EncodeChar(NextCodePoint(comment, i));
    if (track == 0)
        return std::nullopt;
    return track;
}

bool CommentKeepsTrack(std::u16string_view comment) {
    const std::size_t last = comment.find_last_not_of(u' ');
    comment = comment.substr(0, last == std::u16string_view::npos ? 0 : last + 1);
    std::size_t count = 0;
    for (std::size_t i = 0; i < comment.size() && count <= TrackCommentWidth; ++count)
        NextCodePoint(comment, i);
    return count <= TrackCommentWidth;
}

std::optional<TagRecord> ReadTrailer(const std::filesystem::path& path) {
    std::error_code error;
    struct stat info {};
    const FileDescriptor fd = OpenRegular(path, O_RDONLY, error, info);
    if (!fd.valid() || info.st_size < static_cast<off_t>(TrailerSize))
        return std::nullopt;
    Block block;
    if (ReadFully(fd.get(), block.data(), block.size(), info.st_size - static_cast<off_t>(TrailerSize)))
        return std::nullopt;
    if (!HasMarker(block.data()))
        return std::nullopt;
    return Decode(block);
}

std::error_code WriteTrailer(const std::filesystem::path& path, const TagRecord& record) {
    std::error_code error;
    // Asked before our own writer exists, which would count as one.
    struct stat probed {};
    const FileDescriptor reader = OpenRegular(path, O_RDONLY, error, probed);
    if (!reader.valid())
        return error;
    if (ProbeWriters(reader.get()) == Writers::Present)
        return TrailerError::FileInUse;

    struct stat info {};
    const FileDescriptor fd = OpenRegular(path, O_RDWR, error, info);
    if (!fd.valid())
        return error;
    if (info.st_dev != probed.st_dev || info.st_ino != probed.st_ino)
        return TrailerError::FileChanged; // another file took the name meanwhile

    const off_t length = info.st_size;
    const off_t tail = length - static_cast<off_t>(TrailerSize);
    Block old{};
    bool inPlace = false;
    if (length >= static_cast<off_t>(TrailerSize)) {
        // Only the marker is looked at first: the bytes before a trailer are the song's own.
        if (error = ReadFully(fd.get(), old.data(), Marker.size(), tail); error)
            return error;
        inPlace = HasMarker(old.data());
        if (inPlace) {
            // Kept for its track number, and to put back should the new trailer not get written whole.
            error = ReadFully(fd.get(), old.data() + Marker.size(), old.size() - Marker.size(),
                              tail + static_cast<off_t>(Marker.size()));
            if (error)
                return error;
        }
    }

    Block block = Encode(record);
    if (inPlace)
        KeepTrack(block, old, record.Comment);
    const off_t offset = inPlace ? tail : length;
    const off_t expected = offset + static_cast<off_t>(TrailerSize);
    if (error = CheckFileSizeLimit(expected); error)
        return error;
    error = WriteFully(fd.get(), block.data(), block.size(), offset);
    if (!error && ::fdatasync(fd.get()) != 0)
        error = LastError();
    struct stat after {};
    const bool measured = ::fstat(fd.get(), &after) == 0;
    if (!error && !measured)
        error = LastError();
    else if (!error && after.st_size != expected)
        error = TrailerError::FileChanged; // someone else wrote meanwhile
    if (error) {
        // Leave the file as it was: put back a replaced trailer (after a change by someone else,
        // only while our bytes are still there); drop a failed append, but never another's data.
        const bool changed = error == TrailerError::FileChanged;
        Block there{};
        if (inPlace &&
            (!changed || (!ReadFully(fd.get(), there.data(), there.size(), tail) && there == block)))
            (void)WriteFully(fd.get(), old.data(), old.size(), tail);
        else if (!inPlace && !changed && (!measured || (after.st_size > length && after.st_size <= expected)))
            (void)::ftruncate(fd.get(), length);
        (void)::fdatasync(fd.get());
    }
    return error;
}

} // namespace tag
