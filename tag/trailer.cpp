#include "tag/trailer.h"

#include "tag/codepage.h"
#include "tag/file_access.h"
#include "tag/mp3_format.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tag {
namespace {

using Block = std::array<char, TrailerSize>;

// ID3v1.1 keeps a track number in the comment's last two bytes: a 0x00, then the track.
constexpr std::size_t CommentAt = IdWidth + TitleWidth + ArtistWidth + AlbumWidth + YearWidth;
static_assert(TrackCommentWidth == CommentWidth - 2);
constexpr std::size_t TrackFlagAt = CommentAt + TrackCommentWidth;
constexpr std::size_t TrackAt = TrackFlagAt + 1;

constexpr std::size_t TitleAt = IdWidth;
constexpr std::size_t ArtistAt = TitleAt + TitleWidth;
constexpr std::size_t AlbumAt = ArtistAt + ArtistWidth;
constexpr std::size_t YearAt = AlbumAt + AlbumWidth;
static_assert(CommentAt == YearAt + YearWidth);
constexpr std::size_t GenreAt = CommentAt + CommentWidth;
static_assert(GenreAt + 1 == TrailerSize);

constexpr ChangedFields AllChanged{true, true, true, true, true, true};

// Reads exactly `size` bytes at `offset`; a short read means the file shrank meanwhile.
std::error_code ReadFully(int fd, char* data, std::size_t size, off_t offset) noexcept {
    std::error_code error;
    if (ReadUpTo(fd, data, size, offset, error) != size && !error)
        return TrailerError::FileChanged;
    return error;
}

bool HasMarker(const char* bytes) noexcept {
    return std::string_view(bytes, TrailerMarker.size()) == TrailerMarker;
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
    static_assert(TrailerMarker.size() == IdWidth);
    Block block;
    char* out = block.data();
    // The marker is what makes the block a trailer; a caller's Id cannot change it.
    out = std::copy(TrailerMarker.begin(), TrailerMarker.end(), out);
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

// The fields the user did not change keep the bytes of the trailer the save replaces, exactly.
void KeepUnchanged(Block& block, const Block& old, const ChangedFields& changed) {
    const struct {
        bool changed;
        std::size_t at, width;
    } fields[] = {
        {changed.Title, TitleAt, TitleWidth},       {changed.Artist, ArtistAt, ArtistWidth},
        {changed.Album, AlbumAt, AlbumWidth},       {changed.Year, YearAt, YearWidth},
        {changed.Comment, CommentAt, CommentWidth}, {changed.Genre, GenreAt, 1},
    };
    for (const auto& field : fields)
        if (!field.changed)
            std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(field.at), field.width,
                        block.begin() + static_cast<std::ptrdiff_t>(field.at));
}

enum class Writers { None, Present, Unknown };

// Holds SIGIO back on this thread while a lease of ours can be broken. A process opening the file
// breaks the lease, and the system then sends the holder SIGIO, whose default is to end the
// program: the descriptor's owner is set to this thread, where the signal waits, blocked, until
// TakeBack takes it. A SIGIO already pending is the program's own and is left alone.
class LeaseSignal {
public:
    LeaseSignal() noexcept {
        ::sigemptyset(&sigio_);
        ::sigaddset(&sigio_, SIGIO);
        blocked_ = ::pthread_sigmask(SIG_BLOCK, &sigio_, &previous_) == 0;
        sigset_t pending;
        if (blocked_ && ::sigpending(&pending) == 0)
            alreadyPending_ = ::sigismember(&pending, SIGIO) == 1;
    }
    LeaseSignal(const LeaseSignal&) = delete;
    LeaseSignal& operator=(const LeaseSignal&) = delete;
    ~LeaseSignal() {
        if (!blocked_)
            return;
        TakeBack();
        (void)::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    // Whether a lease's signal on `fd` comes here, where it cannot end the program.
    bool DirectHere(int fd) noexcept {
        // Set before the lease: taking one sets the owner only when none is set, and to the process.
        const f_owner_ex thisThread{F_OWNER_TID, ::gettid()};
        return blocked_ && ::fcntl(fd, F_SETOWN_EX, &thisThread) == 0;
    }
    // Whether a lease's signal can be told from the program's own.
    bool CanTell() const noexcept { return !alreadyPending_; }
    // Whether a lease of ours was broken: takes its signal, once the lease is given up.
    bool TakeBack() noexcept {
        if (!blocked_ || alreadyPending_)
            return false;
        const timespec now{};
        return ::sigtimedwait(&sigio_, nullptr, &now) == SIGIO;
    }

private:
    sigset_t sigio_{};
    sigset_t previous_{};
    bool blocked_ = false;
    bool alreadyPending_ = false;
};

// Whether some process has the file open for writing, asked through a read lease, which the system
// grants only while no one does. `fd` must be read-only and no writer of our own may exist yet: it
// would count, and opening one while the lease is held breaks the lease. The lease is dropped at
// once. Unknown where the system cannot tell (a file of another user, a network file system).
Writers ProbeWriters(int fd) noexcept {
    LeaseSignal signal;
    if (!signal.CanTell() || !signal.DirectHere(fd))
        return Writers::Unknown;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return errno == EAGAIN ? Writers::Present : Writers::Unknown;
    // A lease being broken already reads as its target, F_UNLCK.
    Writers writers = ::fcntl(fd, F_GETLEASE) == F_RDLCK ? Writers::None : Writers::Present;
    (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
    if (signal.TakeBack())
        writers = Writers::Present;
    return writers;
}

// While a write lease is held no other process has the file open, and none can open it: an opener
// waits in the kernel until the lease is given up (or gets EWOULDBLOCK when it does not block), so
// nothing is written between our reading the length and the end of our write. The system grants
// the lease only to the file's owner, and only while no one else has the file open.
class WriteLease {
public:
    explicit WriteLease(int fd) noexcept : fd_(fd) {
        if (!signal_.DirectHere(fd))
            refusal_ = ENOLCK; // the signal could not be kept from ending the program
        else if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
            held_ = true;
        else
            refusal_ = errno;
    }
    WriteLease(const WriteLease&) = delete;
    WriteLease& operator=(const WriteLease&) = delete;
    ~WriteLease() {
        if (held_)
            (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
    }
    bool held() const noexcept { return held_; }
    // Why the system refused the lease: EAGAIN, the file is open elsewhere; EACCES, not our file;
    // anything else, a file system without leases.
    int refusal() const noexcept { return refusal_; }

private:
    int fd_;
    LeaseSignal signal_;
    bool held_ = false;
    int refusal_ = 0;
};

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using Directory = std::unique_ptr<DIR, DirCloser>;

Directory OpenDirectoryAt(int at, const char* name) noexcept {
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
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
        const std::size_t end = std::min(info.find('\n', at), info.size());
        std::string_view line = info.substr(at, end - at);
        at = end + 1;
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
    if (!fd.valid())
        return text;
    std::array<char, 512> buffer;
    ssize_t n;
    while ((n = ::read(fd.get(), buffer.data(), buffer.size())) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

// Whether some process has the file of `self` open for writing, from the open descriptors that
// /proc shows this process: used where the system grants no lease. It shows every descriptor of
// the user's own processes, and no one else's unless the program runs as root. `self`, ours, is
// left out. Each descriptor is matched by its inode number in fdinfo first, so that nothing but
// the one file is looked up. `file` describes `self`.
Writers WritersInProc(int self, const struct stat& file) {
    const FileDescriptor proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Directory processes = proc.valid() ? OpenDirectoryAt(proc.get(), ".") : nullptr;
    if (!processes)
        return Writers::Unknown;
    const std::string ownPid = std::to_string(::getpid());
    const std::string ownFd = std::to_string(self);
    while (const dirent* process = ::readdir(processes.get())) {
        if (!IsNumber(process->d_name))
            continue;
        const std::string pid = process->d_name;
        const Directory fds = OpenDirectoryAt(proc.get(), (pid + "/fd").c_str());
        const FileDescriptor infos(
            ::openat(proc.get(), (pid + "/fdinfo").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fds || !infos.valid())
            continue; // another user's process, or one that has just ended
        while (const dirent* entry = ::readdir(fds.get())) {
            if (!IsNumber(entry->d_name) || (pid == ownPid && entry->d_name == ownFd))
                continue;
            const std::string info = ReadSmallFileAt(infos.get(), entry->d_name);
            const auto inode = FdInfoValue(info, "ino", 10);
            if (inode && *inode != file.st_ino)
                continue;
            struct stat open {};
            if (::fstatat(::dirfd(fds.get()), entry->d_name, &open, 0) != 0 || open.st_dev != file.st_dev ||
                open.st_ino != file.st_ino)
                continue;
            const auto flags = FdInfoValue(info, "flags", 8);
            if (!flags || (*flags & O_ACCMODE) != O_RDONLY)
                return Writers::Present;
        }
    }
    return Writers::None;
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

bool SameFile(const struct stat& a, const struct stat& b) noexcept {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where the system granted no write lease (refused for `refusal`): whether anyone else writes the
// file now. A file open elsewhere is asked with a read lease, for which our own writer `fd` is
// closed and then opened again; where that cannot tell, and for a file of another user, the open
// descriptors that /proc shows are looked through.
std::error_code CheckOtherWriters(const std::filesystem::path& path, FileDescriptor& fd,
                                  const struct stat& opened, int refusal) {
    if (refusal == EAGAIN) {
        fd.Close();
        std::error_code error;
        struct stat probed {};
        const FileDescriptor reader = OpenRegular(path, O_RDONLY, error, probed);
        if (!reader.valid())
            return error;
        if (!SameFile(probed, opened))
            return TrailerError::FileChanged; // another file took the name meanwhile
        const Writers writers = ProbeWriters(reader.get());
        if (writers == Writers::Present)
            return TrailerError::FileInUse;
        struct stat info {};
        fd = OpenRegular(path, O_RDWR, error, info);
        if (!fd.valid())
            return error;
        if (!SameFile(info, opened))
            return TrailerError::FileChanged;
        if (writers == Writers::None)
            return {};
    }
    if (WritersInProc(fd.get(), opened) == Writers::Present)
        return TrailerError::FileInUse;
    return {};
}

// Appends `block` where the file ends at the moment it is written (O_APPEND), so that it never
// lands over what another program appended since the length was read; `landed` is where it began.
std::error_code Append(int fd, const Block& block, off_t& landed) noexcept {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0)
        return LastError();
    if (const std::error_code error = WriteFully(fd, block.data(), block.size(), -1))
        return error;
    landed = ::lseek(fd, 0, SEEK_CUR) - static_cast<off_t>(block.size());
    return {};
}

// A save is done only when its trailer is there as meant, where meant, and ends the file.
std::error_code CheckWritten(int fd, const Block& block, off_t offset, off_t landed) noexcept {
    struct stat after {};
    if (::fstat(fd, &after) != 0)
        return LastError();
    if (landed != offset || after.st_size != offset + static_cast<off_t>(TrailerSize))
        return TrailerError::FileChanged; // someone else wrote meanwhile
    Block there{};
    if (const std::error_code error = ReadFully(fd, there.data(), there.size(), offset))
        return error;
    if (there != block)
        return TrailerError::FileChanged;
    return {};
}

// How the file ended before the save: its length and the trailer the save replaces, if any.
struct OldEnd {
    off_t length = 0;
    std::optional<Block> trailer;

    off_t TrailerAt() const noexcept { return length - static_cast<off_t>(TrailerSize); }
};

std::error_code ReadOldEnd(int fd, OldEnd& old) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return LastError();
    old.length = info.st_size;
    if (old.length < static_cast<off_t>(TrailerSize))
        return {};
    Block block{};
    if (const std::error_code error = ReadFully(fd, block.data(), block.size(), old.TrailerAt()))
        return error;
    // Kept for its track number, and to put back should the new trailer not get written whole.
    if (HasMarker(block.data()))
        old.trailer = block;
    return {};
}

// Sets aside the disk space of an append before anything is written, so that a full disk refuses
// the save whole rather than cutting the trailer short (a kill before the roll-back would then leave
// a piece of it). A file system without fallocate appends as before.
std::error_code ReserveAppend(int fd, off_t offset) noexcept {
    int result;
    while ((result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, static_cast<off_t>(TrailerSize))) != 0 &&
           errno == EINTR) {
    }
    if (result == 0 || errno == EOPNOTSUPP || errno == ENOSYS)
        return {};
    return LastError();
}

// Writes `block` at `offset`, over the old trailer or appended, flushes it, and reads it back.
std::error_code WriteAndVerify(int fd, const Block& block, off_t offset, bool inPlace) {
    off_t landed = offset;
    if (!inPlace)
        if (const std::error_code error = ReserveAppend(fd, offset))
            return error;
    if (const std::error_code error =
            inPlace ? WriteFully(fd, block.data(), block.size(), offset) : Append(fd, block, landed))
        return error;
    if (::fdatasync(fd) != 0)
        return LastError();
    return CheckWritten(fd, block, offset, landed);
}

// Leaves the file as it was after `block` failed to be written for `error`: puts back a replaced
// trailer (after a change by someone else, only while our bytes are still there); drops a failed
// append (and the space set aside for it), but never another's data. False when a step failed.
bool RollBack(int fd, const OldEnd& old, const Block& block, std::error_code error) noexcept {
    const bool changed = error == TrailerError::FileChanged;
    bool done = true;
    if (old.trailer) {
        Block there{};
        if (!changed || (!ReadFully(fd, there.data(), there.size(), old.TrailerAt()) && there == block))
            done = !WriteFully(fd, old.trailer->data(), old.trailer->size(), old.TrailerAt());
    } else if (!changed) {
        struct stat after {};
        const off_t expected = old.length + static_cast<off_t>(TrailerSize);
        if (::fstat(fd, &after) != 0 || (after.st_size >= old.length && after.st_size <= expected))
            done = ::ftruncate(fd, old.length) == 0;
    }
    return ::fdatasync(fd) == 0 && done;
}

// What the file holds after a roll-back that failed, read back from it.
LeftInFile ReadLeft(int fd, const OldEnd& old, const Block& block) noexcept {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return LeftInFile::Unknown;
    Block there{};
    const bool tail =
        info.st_size >= static_cast<off_t>(TrailerSize) &&
        !ReadFully(fd, there.data(), there.size(), info.st_size - static_cast<off_t>(TrailerSize));
    if (info.st_size == old.length && (!old.trailer || (tail && there == *old.trailer)))
        return LeftInFile::AsItWas;
    return tail && there == block ? LeftInFile::NewTrailer : LeftInFile::Unknown;
}

// Writes the `changed` fields of the trailer through `fd`, open for reading and writing, with no
// other writer known.
SaveResult SaveTrailer(int fd, const TagRecord& record, const ChangedFields& changed) {
    OldEnd old;
    if (const std::error_code error = ReadOldEnd(fd, old))
        return {error};
    Block block = Encode(record);
    if (old.trailer) {
        if (changed.Comment)
            KeepTrack(block, *old.trailer, record.Comment);
        KeepUnchanged(block, *old.trailer, changed);
    }
    const off_t offset = old.trailer ? old.TrailerAt() : old.length;
    if (const std::error_code error = CheckFileSizeLimit(offset + static_cast<off_t>(TrailerSize)))
        return {error};
    const std::error_code error = WriteAndVerify(fd, block, offset, old.trailer.has_value());
    if (error && !RollBack(fd, old, block, error))
        return {error, ReadLeft(fd, old, block)};
    return {error};
}

// Opens the file for the save, makes sure it is the `expected` one when that is given (compared on
// the descriptor, so that nothing moved over the name meanwhile is written), and that no one else
// writes it (see WriteTrailer).
std::error_code OpenForSave(const std::filesystem::path& path, const std::optional<FileIdentity>* expected,
                            FileDescriptor& fd, std::optional<WriteLease>& lease) {
    std::error_code error;
    struct stat opened {};
    fd = OpenRegular(path, O_RDWR, error, opened);
    if (!fd.valid())
        return error;
    if (expected && (!*expected || IdentityOf(path, opened) != **expected))
        return TrailerError::FileReplaced;
    lease.emplace(fd.get());
    if (lease->held())
        return {};
    const int refusal = lease->refusal();
    lease.reset();
    return CheckOtherWriters(path, fd, opened, refusal);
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
        case TrailerError::FileReplaced:
            return "the path leads to another file than the one read";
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
        case TrailerError::FileReplaced:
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

namespace {

// `text` without its trailing blanks (U+0020), which on disk cannot be told from the padding.
std::u16string_view WithoutTrailingBlanks(std::u16string_view text) {
    const std::size_t last = text.find_last_not_of(u' ');
    return text.substr(0, last == std::u16string_view::npos ? 0 : last + 1);
}

} // namespace

std::u16string_view ShownField(std::u16string_view field) {
    field = WithoutTrailingBlanks(field);
    return field.substr(0, field.find(u'\0'));
}

bool CommentKeepsTrack(std::u16string_view comment) {
    comment = WithoutTrailingBlanks(comment);
    std::size_t count = 0;
    for (std::size_t i = 0; i < comment.size() && count <= TrackCommentWidth; ++count)
        NextCodePoint(comment, i);
    return count <= TrackCommentWidth;
}

std::optional<TagRecord> ReadTrailer(const std::filesystem::path& path) {
    std::optional<FileIdentity> file;
    return ReadTrailer(path, file);
}

std::optional<TagRecord> ReadTrailer(const std::filesystem::path& path, std::optional<FileIdentity>& file) {
    std::error_code error;
    struct stat info {};
    file.reset();
    const FileDescriptor fd = OpenRegular(path, O_RDONLY, error, info);
    if (!fd.valid()) {
        // A file that cannot be read now (no permission) is still the one a save may go into later.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            file = IdentityOf(path, info);
        return std::nullopt;
    }
    file = IdentityOf(path, info);
    return ReadTrailerOf(fd.get());
}

std::optional<TagRecord> ReadTrailerOf(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < static_cast<off_t>(TrailerSize))
        return std::nullopt;
    Block block;
    if (ReadFully(descriptor, block.data(), block.size(), info.st_size - static_cast<off_t>(TrailerSize)))
        return std::nullopt;
    if (!HasMarker(block.data()))
        return std::nullopt;
    return Decode(block);
}

std::error_code WriteTrailer(const std::filesystem::path& path, const TagRecord& record) {
    FileDescriptor fd;
    std::optional<WriteLease> lease;
    if (const std::error_code error = OpenForSave(path, nullptr, fd, lease))
        return error;
    // The lease, when held, is given up only once the trailer is written, flushed and checked.
    return SaveTrailer(fd.get(), record, AllChanged).error;
}

SaveResult WriteTrailer(const std::filesystem::path& path, const TagRecord& record, const TrailerEdit& edit) {
    FileDescriptor fd;
    std::optional<WriteLease> lease;
    if (const std::error_code error = OpenForSave(path, &edit.file, fd, lease))
        return {error};
    return SaveTrailer(fd.get(), record, edit.changed);
}

} // namespace tag
