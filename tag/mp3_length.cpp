#include "tag/mp3_length.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace tag {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::optional<MpegFrameHeader> HeaderAt(const std::uint8_t* bytes) {
    if (bytes == nullptr || bytes[0] != 0xFF) {
        return std::nullopt;
    }
    return ParseMpegFrameHeader(std::span<const std::uint8_t, 4>(bytes, 4));
}

// The largest frame: MPEG-2.5 layer 2 at 160 kbit/s and 8 kHz.
constexpr std::size_t LargestFrame = 2881;

// The stretch of the stream the scan is in, read a block at a time. The scan moves forward and
// looks ahead by a frame at most, so each byte is read about once.
class StreamWindow {
public:
    StreamWindow(const ReadBytes& reader, std::uint64_t streamEnd, std::stop_token stopToken)
        : read(reader), end(streamEnd), stop(std::move(stopToken)), bytes(BlockSize) {}

    // The `count` bytes at `offset`, or null past the stream's end, on a failed read or once the
    // scan is to stop.
    const std::uint8_t* At(std::uint64_t offset, std::size_t count) {
        if (offset > end || end - offset < count) {
            return nullptr;
        }
        if (offset < base || offset + count > base + filled) {
            if (stop.stop_requested()) {
                abandoned = true;
                return nullptr;
            }
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, end - offset));
            base = offset;
            filled = read(offset, std::span(bytes.data(), wanted));
            if (filled < wanted) {
                abandoned = true; // the count would come out short
                filled = 0;
                return nullptr;
            }
        }
        return &bytes[offset - base];
    }

    bool Abandoned() const { return abandoned; }

private:
    static constexpr std::size_t BlockSize = 128 * 1024; // many frames

    const ReadBytes& read;
    const std::uint64_t end;
    const std::stop_token stop;
    std::vector<std::uint8_t> bytes;
    std::uint64_t base = 0;
    std::size_t filled = 0;
    bool abandoned = false;
};

constexpr std::array<int, 9> SampleRates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

std::size_t RateIndex(int sampleRate) {
    const auto* found = std::find(SampleRates.begin(), SampleRates.end(), sampleRate);
    return static_cast<std::size_t>(found - SampleRates.begin());
}

// The samples `frames` frames of `header`'s stream play, less the encoder's delay and padding.
// A frame's duration as a parser adds it up, rounded down: the seek table's times are the ones it stamps.
std::uint64_t FrameNanoseconds(const MpegFrameHeader& header) {
    return static_cast<std::uint64_t>(header.samplesPerFrame) * 1'000'000'000 /
           static_cast<std::uint64_t>(header.sampleRate);
}

PlayingTime TimeOf(std::uint64_t frames, const MpegFrameHeader& header, const InfoHeader& info) {
    PlayingTime time;
    time.Add(frames * static_cast<std::uint64_t>(header.samplesPerFrame), header.sampleRate);
    time.Remove(std::uint64_t{info.encoderDelay} + info.encoderPadding, header.sampleRate);
    return time;
}

// A header's frames fit the stream when the bytes it gives (or its frames times their one length)
// are those the file holds, within a few frames: a file cut short, or joined to another, keeps the
// header of what it was.
std::optional<std::uint64_t> HeaderBytes(const InfoHeader& info, const MpegFrameHeader& first) {
    if (info.bytes) {
        return *info.bytes;
    }
    if (info.constantBitRate && info.frames) {
        return (std::uint64_t{*info.frames} + 1) * first.length;
    }
    return std::nullopt;
}

constexpr int FramesOfSlack = 4;
// Each probe costs a slow disk a seek before the file opens: three, a quarter of the stream
// apart, tell a constant bit rate from a varying one, and the count, run later, has the last word.
constexpr int Probes = 3;
constexpr std::size_t ProbeSize = 4096; // two of the largest frames and junk before them

} // namespace

std::optional<FirstFrame> FindFirstFrame(std::span<const std::uint8_t> bytes) {
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
        const auto first = HeaderAt(&bytes[at]);
        if (!first) {
            continue;
        }
        const std::size_t next = at + first->length;
        if (next + 4 > bytes.size()) {
            continue;
        }
        const auto second = HeaderAt(&bytes[next]);
        if (second && SameMpegStream(*first, *second)) {
            return FirstFrame{at, *first};
        }
    }
    return std::nullopt;
}

std::optional<InfoHeader> ParseInfoHeader(const MpegFrameHeader& header,
                                          std::span<const std::uint8_t> frame) {
    if (header.layer != 3) {
        return std::nullopt;
    }
    const std::size_t sideInfo = header.version == 1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    const std::size_t xing = 4 + sideInfo;
    if (frame.size() >= xing + 8 &&
        (std::memcmp(&frame[xing], "Xing", 4) == 0 || std::memcmp(&frame[xing], "Info", 4) == 0)) {
        InfoHeader info;
        info.constantBitRate = frame[xing] == 'I';
        const std::uint32_t flags = BigEndian32(&frame[xing + 4]);
        std::size_t at = xing + 8;
        const auto field = [&](std::uint32_t flag, std::size_t size) -> const std::uint8_t* {
            if ((flags & flag) == 0 || frame.size() < at + size) {
                return nullptr;
            }
            const std::uint8_t* where = &frame[at];
            at += size;
            return where;
        };
        if (const auto* frames = field(1, 4)) {
            info.frames = BigEndian32(frames);
        }
        if (const auto* bytes = field(2, 4)) {
            info.bytes = BigEndian32(bytes);
        }
        const bool complete = ((flags & 4) == 0 || field(4, 100)) && ((flags & 8) == 0 || field(8, 4));
        // The LAME header follows: the encoder's name, then at 21 the delay and the padding, 12 bits
        // each. A name of printable letters tells it from whatever else an encoder leaves there.
        constexpr std::size_t LameSize = 24;
        if (complete && frame.size() >= at + LameSize &&
            std::all_of(&frame[at], &frame[at + 4], [](std::uint8_t c) { return std::isalnum(c) != 0; })) {
            const std::uint8_t* lame = &frame[at];
            info.encoderDelay = (std::uint32_t{lame[21]} << 4) | (lame[22] >> 4);
            info.encoderPadding = ((std::uint32_t{lame[22]} & 0x0F) << 8) | lame[23];
        }
        return info;
    }
    constexpr std::size_t Vbri = 4 + 32;
    if (frame.size() >= Vbri + 18 && std::memcmp(&frame[Vbri], "VBRI", 4) == 0) {
        InfoHeader info;
        info.bytes = BigEndian32(&frame[Vbri + 10]);
        info.frames = BigEndian32(&frame[Vbri + 14]);
        return info;
    }
    return std::nullopt;
}

void PlayingTime::Add(std::uint64_t samples, int sampleRate) {
    if (const std::size_t at = RateIndex(sampleRate); at < Rates) {
        samplesAt[at] += samples;
    }
}

void PlayingTime::Remove(std::uint64_t samples, int sampleRate) {
    if (const std::size_t at = RateIndex(sampleRate); at < Rates) {
        samplesAt[at] -= std::min(samples, samplesAt[at]);
    }
}

std::uint64_t PlayingTime::Milliseconds() const {
    std::uint64_t milliseconds = 0;
    std::uint64_t nanoseconds = 0; // of the parts of a second: under 9 s in all
    for (std::size_t at = 0; at < Rates; ++at) {
        const auto rate = static_cast<std::uint64_t>(SampleRates[at]);
        milliseconds += samplesAt[at] / rate * 1000;
        nanoseconds += samplesAt[at] % rate * 1'000'000'000 / rate;
    }
    return milliseconds + nanoseconds / 1'000'000;
}

void SeekTable::Offer(std::uint64_t nanoseconds, std::uint64_t offset) {
    if (!points.empty() && nanoseconds < points.back().nanoseconds + spacingNs) {
        return;
    }
    if (points.size() == MaxPoints) {
        std::size_t kept = 0;
        for (std::size_t at = 0; at < points.size(); at += 2) {
            points[kept++] = points[at];
        }
        points.resize(kept);
        spacingNs *= 2;
        if (nanoseconds < points.back().nanoseconds + spacingNs) {
            return;
        }
    }
    points.push_back({nanoseconds, offset});
}

void SeekTable::ShiftAfterFirst(std::uint64_t nanoseconds) {
    for (std::size_t at = 1; at < points.size(); ++at) {
        points[at].nanoseconds -= std::min(nanoseconds, points[at].nanoseconds);
    }
}

std::optional<MpegFrameCount> CountMpegFrames(const ReadBytes& read, std::uint64_t begin, std::uint64_t end,
                                              std::stop_token stop) {
    StreamWindow window(read, end, std::move(stop));
    MpegFrameCount count;
    std::optional<MpegFrameHeader> last; // the frame counted last
    std::uint64_t elapsedNs = 0;         // for the seek table, each frame's rounded down as a parser does
    bool inStep = false;                 // the last frame ended where this one starts
    for (std::uint64_t at = begin;;) {
        const auto header = HeaderAt(window.At(at, 4));
        if (window.Abandoned()) {
            return std::nullopt;
        }
        if (!header && at + 4 > end) {
            break;
        }
        if (header && header->length <= end - at) {
            const std::uint64_t next = at + header->length;
            const bool sameStream = last && SameMpegStream(*last, *header);
            // A header counts when it follows the last frame of its stream, or when the next one
            // confirms it (or the stream ends with its frame): a sync pattern in junk is passed over.
            bool confirmed = (inStep && sameStream) || (next == end && (!last || sameStream));
            if (!confirmed) {
                const auto following = HeaderAt(window.At(next, 4));
                if (window.Abandoned()) {
                    return std::nullopt;
                }
                confirmed = following && SameMpegStream(*header, *following);
            }
            if (confirmed) {
                if (!last) {
                    count.first = *header;
                    count.firstOffset = at;
                }
                count.seekTable.Offer(elapsedNs, at);
                count.time.Add(static_cast<std::uint64_t>(header->samplesPerFrame), header->sampleRate);
                elapsedNs += FrameNanoseconds(*header);
                ++count.frames;
                last = header;
                at = next;
                inStep = true;
                continue;
            }
        }
        inStep = false;
        ++at;
    }
    if (!last) {
        return std::nullopt;
    }
    return count;
}

std::optional<Mp3Estimate> EstimateMp3Length(std::span<const std::uint8_t> head, AudioSpan audio,
                                             const ReadBytes& probe) {
    const auto first = FindFirstFrame(head);
    if (!first || audio.end <= audio.begin || audio.end - audio.begin <= first->offset) {
        return std::nullopt;
    }
    const MpegFrameHeader& header = first->header;
    const std::uint64_t streamBytes = audio.end - audio.begin - first->offset;
    const auto frame = head.subspan(first->offset, std::min(header.length, head.size() - first->offset));
    if (const auto info = ParseInfoHeader(header, frame); info && info->frames && *info->frames > 0) {
        const std::uint64_t length = TimeOf(*info->frames, header, *info).Milliseconds();
        if (const auto bytes = HeaderBytes(*info, header); bytes && *bytes > 0) {
            const std::uint64_t slack = FramesOfSlack * (*bytes / *info->frames + 1) + header.length;
            const std::uint64_t gap = *bytes > streamBytes ? *bytes - streamBytes : streamBytes - *bytes;
            if (gap <= slack) {
                return Mp3Estimate{length, true, false};
            }
            // Cut short or joined: the header's mean bit rate over the bytes that are there.
            return Mp3Estimate{
                static_cast<std::uint64_t>(static_cast<double>(length) * static_cast<double>(streamBytes) /
                                           static_cast<double>(*bytes)),
                false, false, true};
        }
    }
    // One bit rate at points spread over the stream: most likely a constant one, whose length its
    // size gives. The count confirms it later. Bit rates that differ give the length as the bytes
    // at those points play: a point falls in a frame as often as the frame is long, so the mean
    // of their seconds per bit is that of the whole stream's bytes.
    bool constant = true;
    double secondsPerBit = 1.0 / static_cast<double>(header.bitrate);
    int points = 1;
    std::vector<std::uint8_t> bytes(ProbeSize);
    for (int i = 1; i <= Probes; ++i) {
        const std::uint64_t at = audio.begin + first->offset + streamBytes * i / (Probes + 1);
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(ProbeSize, audio.end - at));
        const std::size_t got = probe(at, std::span(bytes.data(), size));
        const auto found = FindFirstFrame(std::span(bytes.data(), got));
        if (!found || !SameMpegStream(header, found->header) || found->header.bitrate <= 0) {
            constant = false;
            continue;
        }
        constant = constant && found->header.bitrate == header.bitrate;
        secondsPerBit += 1.0 / static_cast<double>(found->header.bitrate);
        ++points;
    }
    if (constant) {
        return Mp3Estimate{streamBytes * 8000 / static_cast<std::uint64_t>(header.bitrate), false, true};
    }
    const double milliseconds = static_cast<double>(streamBytes) * 8000.0 * secondsPerBit / points;
    return Mp3Estimate{static_cast<std::uint64_t>(milliseconds), false, false};
}

std::optional<Mp3Count> CountMp3Length(const ReadBytes& read, AudioSpan audio, std::stop_token stop) {
    auto count = CountMpegFrames(read, audio.begin, audio.end, std::move(stop));
    if (!count) {
        return std::nullopt;
    }
    // The first frame may carry a header instead of audio; its delay and padding are not heard.
    std::vector<std::uint8_t> frame(std::min(count->first.length, LargestFrame));
    frame.resize(read(count->firstOffset, frame));
    if (const auto info = ParseInfoHeader(count->first, frame)) {
        --count->frames;
        count->time.Remove(static_cast<std::uint64_t>(count->first.samplesPerFrame), count->first.sampleRate);
        count->time.Remove(std::uint64_t{info->encoderDelay} + info->encoderPadding, count->first.sampleRate);
        // A parser passes the header's frame on without a duration: the frames after it start at 0.
        count->seekTable.ShiftAfterFirst(FrameNanoseconds(count->first));
    }
    if (count->frames == 0) {
        return std::nullopt;
    }
    Mp3Count counted{count->time.Milliseconds(), count->seekTable.Points()};
    for (SeekPoint& point : counted.seekTable) {
        point.offset -= audio.begin;
    }
    return counted;
}

} // namespace tag
