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
    std::uint64_t dropped = span->begin; // what lies before is given back
    const tag::ReadBytes read = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        const std::size_t got = plain(offset, into);
        if (offset >= dropped + DropEvery) {
            ::posix_fadvise(descriptor, static_cast<off_t>(dropped), static_cast<off_t>(offset - dropped),
                            POSIX_FADV_DONTNEED);
            dropped = offset;
        }
        return got;
    };
    auto count = tag::CountMp3Length(read, *span, std::move(stop));
    ::posix_fadvise(descriptor, static_cast<off_t>(dropped), 0, POSIX_FADV_DONTNEED);
    return count;
}

} // namespace player
