#include "tag/mp3_format.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tag {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[1]} << 8) | std::uint32_t{bytes[0]};
}

template <std::size_t Size>
bool ReadMarked(const ReadBytes& read, std::uint64_t offset, std::array<std::uint8_t, Size>& into,
                std::string_view marker) {
    return read(offset, into) == Size && std::memcmp(into.data(), marker.data(), marker.size()) == 0;
}

// The size of the tag that ends at `end`, when one does and fits in `room` bytes.
std::optional<std::uint64_t> TagEndingAt(const ReadBytes& read, std::uint64_t end, std::uint64_t room,
                                         bool trailerAllowed) {
    if (std::array<std::uint8_t, TrailerMarker.size()> marker{};
        trailerAllowed && room >= TrailerSize && ReadMarked(read, end - TrailerSize, marker, TrailerMarker)) {
        return TrailerSize;
    }
    if (std::array<std::uint8_t, ApeFooterSize> footer{};
        room >= ApeFooterSize && ReadMarked(read, end - ApeFooterSize, footer, ApeTagMarker)) {
        const std::uint64_t items = LittleEndian32(&footer[12]); // the footer included
        const bool header = (LittleEndian32(&footer[20]) & 0x80000000U) != 0;
        const std::uint64_t size = items + (header ? ApeFooterSize : 0);
        if (items >= ApeFooterSize && size <= room) {
            return size;
        }
        return std::nullopt;
    }
    if (std::array<std::uint8_t, Id3v2HeaderSize> footer{};
        room >= Id3v2HeaderSize && ReadMarked(read, end - Id3v2HeaderSize, footer, Id3v2FooterMarker)) {
        // The footer repeats the header's fields, so it reads as one.
        std::memcpy(footer.data(), "ID3", 3);
        const auto tag = ParseId3v2Header(footer);
        if (tag && tag->version == 4 && tag->tagSize <= room) {
            return tag->tagSize;
        }
    }
    return std::nullopt;
}

} // namespace

AudioSpan FindAudio(const ReadBytes& read, std::uint64_t fileSize) {
    AudioSpan span{0, fileSize};
    if (std::array<std::uint8_t, Id3v2HeaderSize> start{}; read(0, start) == start.size()) {
        if (const auto tag = ParseId3v2Header(start)) {
            span.begin = std::min(tag->tagSize, fileSize);
        }
    }
    // A file ends with a few tags at most; the ID3v1 trailer is the last of them.
    for (int tags = 0; tags < 4 && span.end > span.begin; ++tags) {
        const auto size = TagEndingAt(read, span.end, span.end - span.begin, tags == 0);
        if (!size) {
            break;
        }
        span.end -= *size;
    }
    return span;
}

std::optional<Id3v2Header> ParseId3v2Header(std::span<const std::uint8_t> start) {
    if (start.size() < Id3v2HeaderSize || std::memcmp(start.data(), "ID3", 3) != 0 || start[3] < 2 ||
        start[3] > 4 || start[4] == 0xFF) {
        return std::nullopt;
    }
    std::uint64_t bodySize = 0;
    for (std::size_t i = 6; i < Id3v2HeaderSize; ++i) {
        if ((start[i] & 0x80) != 0) {
            return std::nullopt; // not a synchsafe size: not a tag
        }
        bodySize = (bodySize << 7) | start[i];
    }
    Id3v2Header header;
    header.version = start[3];
    const bool footer = header.version == 4 && (start[5] & 0x10) != 0;
    header.tagSize = Id3v2HeaderSize + bodySize + (footer ? Id3v2HeaderSize : 0);
    return header;
}

std::optional<MpegFrameHeader> ParseMpegFrameHeader(std::span<const std::uint8_t, 4> bytes) {
    const std::uint32_t header = BigEndian32(bytes.data());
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

    MpegFrameHeader frame{};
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

bool SameMpegStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

} // namespace tag
