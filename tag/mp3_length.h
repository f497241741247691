#pragma once

#include "tag/mp3_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace tag {

// How long an MP3 file plays: what a gapless decoder gives, to the sample. The length is taken from
// the first frame's Xing/Info or VBRI header only where the header's frames fit the bytes the file
// holds; otherwise the frames are counted, each at its own sample rate, and the encoder's delay and
// padding that a LAME/Info header gives are taken off either way.

// The first frame of a stream: the first header followed by another of the same stream where its
// length says, so that a lone sync pattern in junk before the stream is passed over.
struct FirstFrame {
    std::size_t offset; // in the bytes looked at
    MpegFrameHeader header;
};
std::optional<FirstFrame> FindFirstFrame(std::span<const std::uint8_t> bytes);

// What a Xing/Info or VBRI header in the first frame says of the stream. Its frames are the
// stream's audio frames: the header's own frame is not one of them.
struct InfoHeader {
    std::optional<std::uint32_t> frames;
    std::optional<std::uint32_t> bytes; // of the stream, the header's frame included
    bool constantBitRate = false;       // "Info": the frames all have the first one's length
    // From a LAME header: the samples the encoder added before the audio and after it.
    std::uint32_t encoderDelay = 0;
    std::uint32_t encoderPadding = 0;
};
// The header inside `frame` (the first frame's bytes, its header included), which `header`
// describes; nothing when the frame holds none.
std::optional<InfoHeader> ParseInfoHeader(const MpegFrameHeader& header, std::span<const std::uint8_t> frame);

// A time in samples at the sample rates of MPEG audio, added up exactly.
class PlayingTime {
public:
    void Add(std::uint64_t samples, int sampleRate);
    // Takes off up to `samples` at `sampleRate`: the encoder's delay and padding.
    void Remove(std::uint64_t samples, int sampleRate);
    std::uint64_t Milliseconds() const;

private:
    static constexpr std::size_t Rates = 9; // 8 kHz to 48 kHz
    std::array<std::uint64_t, Rates> samplesAt{};
};

// Where in the file a time of the stream starts: a frame's offset and the time before it, as a
// parser stamps the frame (GStreamer's among them): a Xing/Info header's frame plays no time and the
// encoder's delay is not taken off, each frame adding its samples' nanoseconds rounded down, so that
// a seek from a point goes on with the very timestamps a play from the start gives.
// CountMp3Length gives the offset from the start of the audio, after any ID3v2 tag, as a player that
// strips the tag sees it. At most MaxPoints points whatever the file's length; they are spread
// evenly over it.
struct SeekPoint {
    std::uint64_t nanoseconds = 0;
    std::uint64_t offset = 0;
};
class SeekTable {
public:
    static constexpr std::size_t MaxPoints = 1024;
    // Offered at every frame, in order: kept when it is far enough from the last point kept.
    void Offer(std::uint64_t nanoseconds, std::uint64_t offset);
    const std::vector<SeekPoint>& Points() const { return points; }
    // The time of every point but the first (the stream's first frame) less `nanoseconds`.
    void ShiftAfterFirst(std::uint64_t nanoseconds);

private:
    std::vector<SeekPoint> points;
    std::uint64_t spacingNs = 1'000'000'000; // doubled, and every other point dropped, when the table is full
};

// The frames of the stream between `begin` and `end`, counted one header after the other: the
// stream starts at the first header confirmed by a header of its own stream where its length says,
// and goes on from frame to frame. A frame of another version, layer or sample rate right where the
// last one ends starts a new stretch when the next header confirms it (two files joined); a header
// missing or out of step, or junk, costs only the frames it covers. A frame cut short by `end` is not
// counted. The scan reads the file once, sequentially, in blocks, in memory of its own of a fixed
// size. Nothing when no frame is found, when a read fails or when `stop` is requested before the end.
struct MpegFrameCount {
    std::uint64_t frames = 0;
    std::uint64_t firstOffset = 0; // of the first frame
    MpegFrameHeader first{};
    PlayingTime time; // every frame's samples at its own rate
    SeekTable seekTable;
};
std::optional<MpegFrameCount> CountMpegFrames(const ReadBytes& read, std::uint64_t begin, std::uint64_t end,
                                              std::stop_token stop = {});

// The file's length as its first bytes tell it. `head` holds the first bytes of `audio` (the
// stream between the file's tags); `probe` reads further into the file, for a few kilobytes spread
// over the stream. Exact when a header whose frames fit the file gives the length; most likely so
// when the stream has one bit rate everywhere it was looked at (the count, run later, confirms it).
struct Mp3Estimate {
    std::uint64_t milliseconds = 0;
    bool fromHeader = false;      // a header's count that fits: no count is needed
    bool constantBitRate = false; // the same bit rate at every probe
    bool headerRefuted = false;   // a header whose frames do not fit the file: a guess from its bytes
};
std::optional<Mp3Estimate> EstimateMp3Length(std::span<const std::uint8_t> head, AudioSpan audio,
                                             const ReadBytes& probe);

// The exact length of the stream in `audio`, counted frame by frame, with a table of where its
// times lie. Nothing when it holds no frame, a read fails or `stop` is requested.
struct Mp3Count {
    std::uint64_t milliseconds = 0;
    std::vector<SeekPoint> seekTable;
};
std::optional<Mp3Count> CountMp3Length(const ReadBytes& read, AudioSpan audio, std::stop_token stop = {});

} // namespace tag
