#include "tag/trailer.h"

#include "tag/file_access.h"
#include "tag/mp3_format.h"
#include "tag/proc_writers.h"
#include "tag/trailer_codec.h"

#include <cerrno>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tag {
namespace {

constexpr ChangedFields AllChanged{true, true, true, true, true, true};

// Holds SIGIO back on this thread while a lease of ours can be broken. A process opening the file
// breaks the lease, and the system then sends the holder SIGIO, whose default is to end the
// program: the descriptor's owner is set to this thread, where the signal waits, blocked, until
// TakeBack takes it. A SIGIO already pending is the program's own and is left alone.
class LeaseSignal {
public:
    LeaseSignal() noexcept {
        ::sigemptyset(&sigio);
        ::sigaddset(&sigio, SIGIO);
        blocked = ::pthread_sigmask(SIG_BLOCK, &sigio, &previous) == 0;
        sigset_t pending;
        if (blocked && ::sigpending(&pending) == 0)
            alreadyPending = ::sigismember(&pending, SIGIO) == 1;
    }
    LeaseSignal(const LeaseSignal&) = delete;
    LeaseSignal& operator=(const LeaseSignal&) = delete;
    ~LeaseSignal() {
        if (!blocked)
            return;
        TakeBack();
        (void)::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    // Whether a lease's signal on `fd` comes here, where it cannot end the program.
    bool DirectHere(int fd) noexcept {
        // Set before the lease: taking one sets the owner only when none is set, and to the process.
        const f_owner_ex thisThread{F_OWNER_TID, ::gettid()};
        return blocked && ::fcntl(fd, F_SETOWN_EX, &thisThread) == 0;
    }
    // Whether a lease's signal can be told from the program's own.
    bool CanTell() const noexcept { return !alreadyPending; }
    // Whether a lease of ours was broken: takes its signal, once the lease is given up.
    bool TakeBack() noexcept {
        if (!blocked || alreadyPending)
            return false;
        const timespec now{};
        return ::sigtimedwait(&sigio, nullptr, &now) == SIGIO;
    }

private:
    sigset_t sigio{};
    sigset_t previous{};
    bool blocked = false;
    bool alreadyPending = false;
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
    explicit WriteLease(int descriptor) noexcept : fd(descriptor) {
        if (!signal.DirectHere(descriptor))
            refusal = ENOLCK; // the signal could not be kept from ending the program
        else if (::fcntl(descriptor, F_SETLEASE, F_WRLCK) == 0)
            held = true;
        else
            refusal = errno;
    }
    WriteLease(const WriteLease&) = delete;
    WriteLease& operator=(const WriteLease&) = delete;
    ~WriteLease() {
        if (held)
            (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    bool Held() const noexcept { return held; }
    // Why the system refused the lease: EAGAIN, the file is open elsewhere; EACCES, not our file;
    // anything else, a file system without leases.
    int Refusal() const noexcept { return refusal; }

private:
    int fd;
    LeaseSignal signal;
    bool held = false;
    int refusal = 0;
};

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
        if (!reader.Valid())
            return error;
        if (!SameFile(probed, opened))
            return TrailerError::FileChanged; // another file took the name meanwhile
        const Writers writers = ProbeWriters(reader.Get());
        if (writers == Writers::Present)
            return TrailerError::FileInUse;
        struct stat info {};
        fd = OpenRegular(path, O_RDWR, error, info);
        if (!fd.Valid())
            return error;
        if (!SameFile(info, opened))
            return TrailerError::FileChanged;
        if (writers == Writers::None)
            return {};
    }
    if (WritersInProc(fd.Get(), opened) == Writers::Present)
        return TrailerError::FileInUse;
    return {};
}

// Appends `block` where the file ends at the moment it is written (O_APPEND), so that it never
// lands over what another program appended since the length was read; `landed` is where it began.
std::error_code Append(int fd, const TrailerBlock& block, off_t& landed) noexcept {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0)
        return LastError();
    if (const std::error_code error = WriteFully(fd, block.data(), block.size(), -1))
        return error;
    // Where it landed is asked of the descriptor; a failed answer is a failed append, which the
    // roll-back then drops, not a change by someone else.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0)
        return LastError();
    landed = end - static_cast<off_t>(block.size());
    return {};
}

// A save is done only when its trailer is there as meant, where meant, and ends the file.
std::error_code CheckWritten(int fd, const TrailerBlock& block, off_t offset, off_t landed) noexcept {
    struct stat after {};
    if (::fstat(fd, &after) != 0)
        return LastError();
    if (landed != offset || after.st_size != offset + static_cast<off_t>(TrailerSize))
        return TrailerError::FileChanged; // someone else wrote meanwhile
    TrailerBlock there{};
    if (const std::error_code error = ReadFully(fd, there.data(), there.size(), offset))
        return error;
    if (there != block)
        return TrailerError::FileChanged;
    return {};
}

// How the file ended before the save: its length and the trailer the save replaces, if any.
struct OldEnd {
    off_t length = 0;
    std::optional<TrailerBlock> trailer;

    off_t TrailerAt() const noexcept { return length - static_cast<off_t>(TrailerSize); }
};

std::error_code ReadOldEnd(int fd, OldEnd& old) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return LastError();
    old.length = info.st_size;
    if (old.length < static_cast<off_t>(TrailerSize))
        return {};
    TrailerBlock block{};
    if (const std::error_code error = ReadFully(fd, block.data(), block.size(), old.TrailerAt()))
        return error;
    // Kept for its track number, and to put back should the new trailer not get written whole.
    if (HasMarker(block))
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
std::error_code WriteAndVerify(int fd, const TrailerBlock& block, off_t offset, bool inPlace) {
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
bool RollBack(int fd, const OldEnd& old, const TrailerBlock& block, std::error_code error) noexcept {
    const bool changed = error == TrailerError::FileChanged;
    bool done = true;
    if (old.trailer) {
        TrailerBlock there{};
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
LeftInFile ReadLeft(int fd, const OldEnd& old, const TrailerBlock& block) noexcept {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return LeftInFile::Unknown;
    TrailerBlock there{};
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
    TrailerBlock block = EncodeTrailer(record);
    if (old.trailer) {
        if (changed.Comment)
            KeepTrack(block, *old.trailer, record.Comment);
        KeepUnchanged(block, *old.trailer, changed);
    }
    const off_t offset = old.trailer ? old.TrailerAt() : old.length;
    if (const std::error_code error = CheckFileSizeLimit(offset + static_cast<off_t>(TrailerSize)))
        return {error};
    const std::error_code error = WriteAndVerify(fd, block, offset, old.trailer.has_value());
    if (!error)
        return {error, LeftInFile::AsItWas, DecodeTrailer(block)};
    if (RollBack(fd, old, block, error))
        return {error};
    const LeftInFile left = ReadLeft(fd, old, block);
    if (left == LeftInFile::NewTrailer)
        return {error, left, DecodeTrailer(block)};
    return {error, left};
}

// Opens the file for the save, makes sure it is the `expected` one when that is given (compared on
// the descriptor, so that nothing moved over the name meanwhile is written), and that no one else
// writes it (see WriteTrailer).
std::error_code OpenForSave(const std::filesystem::path& path, const std::optional<FileIdentity>* expected,
                            FileDescriptor& fd, std::optional<WriteLease>& lease) {
    std::error_code error;
    struct stat opened {};
    fd = OpenRegular(path, O_RDWR, error, opened);
    if (!fd.Valid())
        return error;
    if (expected && (!*expected || IdentityOf(path, opened) != **expected))
        return TrailerError::FileReplaced;
    lease.emplace(fd.Get());
    if (lease->Held())
        return {};
    const int refusal = lease->Refusal();
    lease.reset();
    return CheckOtherWriters(path, fd, opened, refusal);
}

} // namespace

std::error_code WriteTrailer(const std::filesystem::path& path, const TagRecord& record) {
    FileDescriptor fd;
    std::optional<WriteLease> lease;
    if (const std::error_code error = OpenForSave(path, nullptr, fd, lease))
        return error;
    // The lease, when held, is given up only once the trailer is written, flushed and checked.
    return SaveTrailer(fd.Get(), record, AllChanged).error;
}

SaveResult WriteTrailer(const std::filesystem::path& path, const TagRecord& record, const TrailerEdit& edit) {
    FileDescriptor fd;
    std::optional<WriteLease> lease;
    if (const std::error_code error = OpenForSave(path, &edit.file, fd, lease))
        return {error};
    return SaveTrailer(fd.Get(), record, edit.changed);
}

} // namespace tag
