// The frame counter and the tag finder on arbitrary files: the input is the whole file. The audio
// found lies inside it, the count reads nothing outside the audio and reads it about once, and
// what it counts fits in the bytes it had.
#include "tag/mp3_format.h"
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
        fuzz::Require(count->samplesPerFrame == 384 || count->samplesPerFrame == 576 ||
                          count->samplesPerFrame == 1152,
                      "a frame holds 384, 576 or 1,152 samples");
        fuzz::Require(count->sampleRate >= 8000 && count->sampleRate <= 48000, "a sample rate of MPEG audio");
    }

    std::stop_source stop;
    stop.request_stop();
    fuzz::Require(!tag::CountMpegFrames(read, span.begin, span.end, stop.get_token()),
                  "a stopped count gives nothing");
    return 0;
}
