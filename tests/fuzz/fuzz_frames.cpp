// The frame counter, the header checks and the tag finder on arbitrary files: the input is the
// whole file. The audio found lies inside it, the count reads nothing outside the audio and reads it
// about once, what it counts fits in the bytes it had, a header's length is believed only where its
// frames fit, and the seek table stays bounded and in order.
#include "tag/mp3_format.h"
#include "tag/mp3_length.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stop_token>

namespace {

constexpr std::uint64_t SmallestFrame = 24; // MPEG-2 layer 3 at 8 kbit/s and 24 kHz

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The tags are looked for inside the file; the count reads only the audio.
    std::uint64_t limit = size;
    bool wholeReads = false;
    std::uint64_t bytesRead = 0;
    const tag::ReadBytes read = [&](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
        fuzz::Require(offset <= limit && (!wholeReads || into.size() <= limit - offset),
                      "a read stays inside what it may read");
        bytesRead += into.size();
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size - offset));
        std::memcpy(into.data(), data + offset, count);
        return count;
    };

    const tag::AudioSpan span = tag::FindAudio(read, size);
    fuzz::Require(span.begin <= span.end && span.end <= size, "the audio lies inside the file");

    limit = span.end;
    wholeReads = true;
    bytesRead = 0;
    const auto count = tag::CountMpegFrames(read, span.begin, span.end);
    fuzz::Require(bytesRead <= 2 * (span.end - span.begin) + 8, "the count reads the audio about once");
    if (count) {
        fuzz::Require(count->frames * SmallestFrame <= span.end - span.begin,
                      "every frame counted is in the audio");
        fuzz::Require(count->first.samplesPerFrame == 384 || count->first.samplesPerFrame == 576 ||
                          count->first.samplesPerFrame == 1152,
                      "a frame holds 384, 576 or 1,152 samples");
        fuzz::Require(count->first.sampleRate >= 8000 && count->first.sampleRate <= 48000,
                      "a sample rate of MPEG audio");
        // Every frame plays 8 ms at least (384 samples at 48 kHz) and 144 ms at most (1,152 at 8 kHz).
        fuzz::Require(count->time.Milliseconds() <= count->frames * 144 + 1,
                      "no frame plays longer than MPEG's");
        const auto& points = count->seekTable.Points();
        fuzz::Require(points.size() <= tag::SeekTable::MaxPoints, "the seek table stays bounded");
        for (std::size_t i = 1; i < points.size(); ++i) {
            fuzz::Require(points[i - 1].offset < points[i].offset &&
                              points[i - 1].nanoseconds < points[i].nanoseconds,
                          "the seek table is in order");
        }
    }

    limit = size;
    wholeReads = false;
    if (span.end > span.begin) {
        const std::size_t headSize =
            static_cast<std::size_t>(std::min<std::uint64_t>(span.end - span.begin, 16384));
        const std::span<const std::uint8_t> head(data + span.begin, headSize);
        if (const auto estimate = tag::EstimateMp3Length(head, span, read);
            estimate && estimate->fromHeader) {
            // A header that fits is the one reading of the estimate.
            fuzz::Require(!estimate->constantBitRate && !estimate->headerRefuted,
                          "one reading of the header");
        }
        if (const auto first = tag::FindFirstFrame(head)) {
            fuzz::Require(first->offset + first->header.length <= head.size(),
                          "the first frame lies in the head");
            const auto frame = head.subspan(first->offset, first->header.length);
            if (const auto info = tag::ParseInfoHeader(first->header, frame)) {
                fuzz::Require(info->encoderDelay < 4096 && info->encoderPadding < 4096,
                              "12-bit delay and padding");
            }
        }
        if (const auto exact = tag::CountMp3Length(read, span); exact && count) {
            fuzz::Require(exact->milliseconds <= count->time.Milliseconds(),
                          "the delay and padding only take off");
        }
    }

    std::stop_source stop;
    stop.request_stop();
    fuzz::Require(!tag::CountMpegFrames(read, span.begin, span.end, stop.get_token()),
                  "a stopped count gives nothing");
    fuzz::Require(!tag::CountMp3Length(read, span, stop.get_token()), "a stopped length gives nothing");
    return 0;
}
