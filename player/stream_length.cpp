#include "player/stream_length.h"

#include "tag/file_access.h"
#include "tag/mp3_format.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace player {
namespace {

// Enough for junk before the stream and two of its largest frames with a header in the first.
constexpr std::size_t HeadSize = 16 * 1024;
// The count gives back the page cache it used this often: the rest of the desktop keeps its own.
constexpr std::uint64_t DropEvery = 4 * 1024 * 1024;
// The page cache holds a file in folios of up to 2 MiB, each aligned to its size, and drops a
// folio only when the whole of it lies in the range given back. A range from a frame's offset
// would keep the folio across each of its ends, half of a large file in all; each range starts
// at this alignment instead, so the next takes what the last one left.
constexpr std::uint64_t DropAlignment = DropEvery;

tag::ReadBytes ReaderOf(int descriptor) {
    return [descriptor](std::uint64_t offset, std::span<std::uint8_t> into) {
        std::error_code error;
        return tag::ReadUpTo(descriptor, into.data(), into.size(), static_cast<off_t>(offset), error);
    };
}

std::optional<tag::AudioSpan> AudioOf(int descriptor, const tag::ReadBytes& read) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const tag::AudioSpan span = tag::FindAudio(read, static_cast<std::uint64_t>(status.st_size));
    if (span.end <= span.begin) {
        return std::nullopt;
    }
    return span;
}

} // namespace

std::optional<FileIdentity> IdentityOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino, status.st_size,
                        std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

std::optional<tag::Mp3Estimate> ReadStreamLength(int descriptor) {
    const tag::ReadBytes read = ReaderOf(descriptor);
    const auto span = AudioOf(descriptor, read);
    if (!span) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(span->end - span->begin, HeadSize)));
    head.resize(read(span->begin, head));
    return tag::EstimateMp3Length(head, *span, read);
}

std::optional<tag::Mp3Count> CountStreamLength(int descriptor, std::stop_token stop) {
    const tag::ReadBytes plain = ReaderOf(descriptor);
    const auto span = AudioOf(descriptor, plain);
    if (!span) {
        return std::nullopt;
    }
    ::posix_fadvise(descriptor, static_cast<off_t>(span->begin), static_cast<off_t>(span->end - span->begin),
                    POSIX_FADV_SEQUENTIAL);
    const auto giveBack = [descriptor](std::uint64_t from, std::uint64_t to) {
        const std::uint64_t start = from / DropAlignment * DropAlignment;
        ::posix_fadvise(descriptor, static_cast<off_t>(start), static_cast<off_t>(to - start),
                        POSIX_FADV_DONTNEED);
    };
    std::uint64_t dropped = 0; // the tags before the audio are given back too
    const tag::ReadBytes read = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        const std::size_t got = plain(offset, into);
        if (offset >= dropped + DropEvery) {
            giveBack(dropped, offset);
            dropped = offset;
        }
        return got;
    };
    auto count = tag::CountMp3Length(read, *span, std::move(stop));
    // Whatever was left (a folio larger than the alignment, the first frame read again): once, to the end.
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    return count;
}

} // namespace player
