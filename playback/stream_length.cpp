#include "playback/stream_length.h"

#include "tag/file_access.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace playback {
namespace {

struct FrameHeader {
    int version;         // 1 for MPEG-1, 2 for MPEG-2, 25 for MPEG-2.5
    int layer;           // 1 to 3
    int bitrate;         // bits per second
    int sampleRate;      // Hz
    int samplesPerFrame; // per channel
    bool mono;
    std::size_t length; // bytes, header included
};

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::optional<FrameHeader> ParseFrameHeader(const std::uint8_t* bytes) {
    const std::uint32_t header = BigEndian32(bytes);
    if ((header >> 21) != 0x7FF) {
        return std::nullopt;
    }
    const unsigned versionBits = (header >> 19) & 3;
    const unsigned layerBits = (header >> 17) & 3;
    const unsigned bitrateIndex = (header >> 12) & 15;
    const unsigned rateIndex = (header >> 10) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return std::nullopt; // reserved values, or a free bit rate that gives no length
    }
    static constexpr std::array<std::array<int, 15>, 5> KilobitsPerSecond{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer 1
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer 2
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer 3
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2/2.5 layer 1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2/2.5 layers 2, 3
    }};
    static constexpr std::array<int, 3> Mpeg1Rates{44100, 48000, 32000};

    FrameHeader frame{};
    frame.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    frame.layer = 4 - static_cast<int>(layerBits);
    const std::size_t table = frame.version == 1 ? frame.layer - 1 : (frame.layer == 1 ? 3 : 4);
    frame.bitrate = KilobitsPerSecond[table][bitrateIndex] * 1000;
    frame.sampleRate = Mpeg1Rates[rateIndex] / (frame.version == 1 ? 1 : frame.version == 2 ? 2 : 4);
    frame.samplesPerFrame = frame.layer == 1 ? 384 : (frame.layer == 3 && frame.version != 1) ? 576 : 1152;
    frame.mono = ((header >> 6) & 3) == 3;
    const std::size_t padding = (header >> 9) & 1;
    frame.length =
        frame.layer == 1
            ? (12 * static_cast<std::size_t>(frame.bitrate) / frame.sampleRate + padding) * 4
            : static_cast<std::size_t>(frame.samplesPerFrame) / 8 * frame.bitrate / frame.sampleRate +
                  padding;
    return frame;
}

// The frame count of a Xing/Info or VBRI header inside the first frame, which starts at `frame`.
std::optional<std::uint32_t> HeaderFrameCount(const FrameHeader& header,
                                              std::span<const std::uint8_t> frame) {
    if (header.layer != 3) {
        return std::nullopt;
    }
    const std::size_t sideInfo = header.version == 1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    const std::size_t xing = 4 + sideInfo;
    if (frame.size() >= xing + 12 &&
        (std::memcmp(&frame[xing], "Xing", 4) == 0 || std::memcmp(&frame[xing], "Info", 4) == 0)) {
        const std::uint32_t flags = BigEndian32(&frame[xing + 4]);
        if ((flags & 1) != 0) {
            return BigEndian32(&frame[xing + 8]);
        }
        return std::nullopt;
    }
    constexpr std::size_t vbri = 4 + 32;
    if (frame.size() >= vbri + 18 && std::memcmp(&frame[vbri], "VBRI", 4) == 0) {
        return BigEndian32(&frame[vbri + 14]);
    }
    return std::nullopt;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

bool ReadAt(int descriptor, std::uint64_t offset, std::span<std::uint8_t> into) {
    std::error_code error;
    return tag::ReadUpTo(descriptor, into.data(), into.size(), static_cast<off_t>(offset), error) ==
           into.size();
}

} // namespace

std::uint64_t Id3v2TagSize(std::span<const std::uint8_t> start) {
    if (start.size() < 10 || std::memcmp(start.data(), "ID3", 3) != 0 || start[3] == 0xFF ||
        start[4] == 0xFF) {
        return 0;
    }
    std::uint64_t size = 0;
    for (std::size_t i = 6; i < 10; ++i) {
        if ((start[i] & 0x80) != 0) {
            return 0; // not a synchsafe size: not a tag
        }
        size = (size << 7) | start[i];
    }
    const bool footer = (start[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

std::optional<std::int64_t> StreamLengthMs(std::span<const std::uint8_t> head, std::uint64_t streamBytes) {
    // The first frame is the first header followed by another one where its length says; a lone
    // sync pattern in junk before the stream is passed over.
    for (std::size_t at = 0; at + 4 <= head.size(); ++at) {
        if (head[at] != 0xFF) {
            continue;
        }
        const auto first = ParseFrameHeader(&head[at]);
        if (!first) {
            continue;
        }
        const std::size_t next = at + first->length;
        if (next + 4 > head.size()) {
            continue;
        }
        const auto second = ParseFrameHeader(&head[next]);
        if (!second || !SameStream(*first, *second)) {
            continue;
        }
        if (const auto frames = HeaderFrameCount(*first, head.subspan(at, first->length))) {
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

    std::array<std::uint8_t, 10> start{};
    const std::uint64_t tagSize = ReadAt(descriptor, 0, start) ? Id3v2TagSize(start) : 0;
    std::uint64_t end = fileSize;
    std::array<std::uint8_t, 3> trailer{};
    if (fileSize >= tagSize + 128 && ReadAt(descriptor, fileSize - 128, trailer) &&
        std::memcmp(trailer.data(), "TAG", 3) == 0) {
        end -= 128;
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
