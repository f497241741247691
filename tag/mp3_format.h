#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tag {

// The layout of an MP3 file, as far as the program reads it: an optional ID3v2 tag at the start,
// MPEG audio frames (the first may carry a Xing/Info or VBRI header), and an optional 128-byte
// ID3v1 trailer at the end.

// The ID3v1 trailer: the file's last 128 bytes, starting with "TAG".
inline constexpr std::string_view TrailerMarker = "TAG";
inline constexpr std::size_t TrailerSize = 128;
// ID3v1.1 keeps a track number in the comment's last two bytes (a 0x00, then the track), which
// leaves the comment these many characters.
inline constexpr std::size_t TrackCommentWidth = 28;

// The ten-byte ID3v2 header: "ID3", major version, revision, flags, then the size of what follows
// in four 7-bit bytes.
inline constexpr std::size_t Id3v2HeaderSize = 10;
struct Id3v2Header {
    int version = 0;           // the major version: 2, 3 or 4, as in "ID3v2.3"
    std::uint64_t tagSize = 0; // the whole tag: header, body and, in version 4, the footer
};

// The ID3v2 header at `start` (the file's first 10 bytes or more), or nothing when the bytes are
// no such header: another magic, a version other than 2 to 4, a revision of 0xFF or a size that is
// not synchsafe. The footer flag counts only in version 4, the only one that has a footer.
std::optional<Id3v2Header> ParseId3v2Header(std::span<const std::uint8_t> start);

// An MPEG audio frame header (four bytes).
struct MpegFrameHeader {
    int version;         // 1 for MPEG-1, 2 for MPEG-2, 25 for MPEG-2.5
    int layer;           // 1 to 3
    int bitrate;         // bits per second
    int sampleRate;      // Hz
    int samplesPerFrame; // per channel
    bool mono;
    std::size_t length; // bytes, header included
};

// The frame header in the four bytes at `bytes`, or nothing for a reserved value or a free bit
// rate, which gives no length.
std::optional<MpegFrameHeader> ParseMpegFrameHeader(std::span<const std::uint8_t, 4> bytes);

// The frame count of a Xing/Info or VBRI header inside the first frame `frame` (header included),
// which `header` describes.
std::optional<std::uint32_t> VbrFrameCount(const MpegFrameHeader& header,
                                           std::span<const std::uint8_t> frame);

} // namespace tag
