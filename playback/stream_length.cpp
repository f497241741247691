#include "playback/stream_length.h"

#include "tag/file_access.h"
#include "tag/mp3_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace playback {
namespace {

bool SameStream(const tag::MpegFrameHeader& a, const tag::MpegFrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

bool ReadAt(int descriptor, std::uint64_t offset, std::span<std::uint8_t> into) {
    std::error_code error;
    return tag::ReadUpTo(descriptor, into.data(), into.size(), static_cast<off_t>(offset), error) ==
           into.size();
}

} // namespace

std::optional<std::int64_t> StreamLengthMs(std::span<const std::uint8_t> head, std::uint64_t streamBytes) {
    // The first frame is the first header followed by another one where its length says; a lone
    // sync pattern in junk before the stream is passed over.
    for (std::size_t at = 0; at + 4 <= head.size(); ++at) {
        if (head[at] != 0xFF) {
            continue;
        }
        const auto first = tag::ParseMpegFrameHeader(head.subspan(at).first<4>());
        if (!first) {
            continue;
        }
        const std::size_t next = at + first->length;
        if (next + 4 > head.size()) {
            continue;
        }
        const auto second = tag::ParseMpegFrameHeader(head.subspan(next).first<4>());
        if (!second || !SameStream(*first, *second)) {
            continue;
        }
        if (const auto frames = tag::VbrFrameCount(*first, head.subspan(at, first->length))) {
            return static_cast<std::int64_t>(*frames) * first->samplesPerFrame * 1000 / first->sampleRate;
        }
        if (streamBytes <= at) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>((streamBytes - at) * 8000 /
                                         static_cast<std::uint64_t>(first->bitrate));
    }
    return std::nullopt;
}

std::optional<std::int64_t> ReadStreamLengthMs(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);

    std::array<std::uint8_t, tag::Id3v2HeaderSize> start{};
    const auto id3v2 = ReadAt(descriptor, 0, start) ? tag::ParseId3v2Header(start) : std::nullopt;
    const std::uint64_t tagSize = id3v2 ? id3v2->tagSize : 0;
    std::uint64_t end = fileSize;
    std::array<std::uint8_t, tag::TrailerMarker.size()> marker{};
    if (fileSize >= tagSize + tag::TrailerSize && ReadAt(descriptor, fileSize - tag::TrailerSize, marker) &&
        std::memcmp(marker.data(), tag::TrailerMarker.data(), marker.size()) == 0) {
        end -= tag::TrailerSize;
    }
    if (end <= tagSize) {
        return std::nullopt;
    }
    // Enough for junk before the stream and two of its largest frames.
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(end - tagSize, 16 * 1024)));
    if (!ReadAt(descriptor, tagSize, head)) {
        return std::nullopt;
    }
    return StreamLengthMs(head, end - tagSize);
}

} // namespace playback
