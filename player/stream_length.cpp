#include "player/stream_length.h"

#include "tag/file_access.h"
#include "tag/mp3_format.h"

#include <algorithm>
#include <array>
#include <vector>

namespace player {
namespace {

// Enough for junk before the stream and two of its largest frames.
constexpr std::size_t HeadSize = 16 * 1024;

struct FirstFrame {
    std::size_t offset;
    tag::MpegFrameHeader header;
};

// The first frame is the first header followed by another one where its length says; a lone sync
// pattern in junk before the stream is passed over.
std::optional<FirstFrame> FindFirstFrame(std::span<const std::uint8_t> head) {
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
        if (second && tag::SameMpegStream(*first, *second)) {
            return FirstFrame{at, *first};
        }
    }
    return std::nullopt;
}

tag::ReadBytes ReaderOf(int descriptor) {
    return [descriptor](std::uint64_t offset, std::span<std::uint8_t> into) {
        std::error_code error;
        return tag::ReadUpTo(descriptor, into.data(), into.size(), static_cast<off_t>(offset), error);
    };
}

// The file's audio and its first bytes, when it is a regular file with a stream between its tags.
struct OpenStream {
    tag::AudioSpan span;
    std::vector<std::uint8_t> head;
};

std::optional<OpenStream> ReadHead(int descriptor, const tag::ReadBytes& read) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    OpenStream stream{tag::FindAudio(read, static_cast<std::uint64_t>(status.st_size)), {}};
    if (stream.span.end <= stream.span.begin) {
        return std::nullopt;
    }
    stream.head.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(stream.span.end - stream.span.begin, HeadSize)));
    if (read(stream.span.begin, stream.head) != stream.head.size()) {
        return std::nullopt;
    }
    return stream;
}

} // namespace

std::optional<std::int64_t> StreamLengthMs(std::span<const std::uint8_t> head, std::uint64_t streamBytes) {
    const auto first = FindFirstFrame(head);
    if (!first) {
        return std::nullopt;
    }
    const auto& header = first->header;
    if (const auto frames = tag::VbrFrameCount(header, head.subspan(first->offset, header.length))) {
        return static_cast<std::int64_t>(*frames) * header.samplesPerFrame * 1000 / header.sampleRate;
    }
    if (streamBytes <= first->offset) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>((streamBytes - first->offset) * 8000 /
                                     static_cast<std::uint64_t>(header.bitrate));
}

std::optional<std::int64_t> ReadStreamLengthMs(int descriptor) {
    const auto stream = ReadHead(descriptor, ReaderOf(descriptor));
    if (!stream) {
        return std::nullopt;
    }
    return StreamLengthMs(stream->head, stream->span.end - stream->span.begin);
}

std::optional<std::int64_t> CountStreamLengthMs(int descriptor, std::stop_token stop) {
    const tag::ReadBytes read = ReaderOf(descriptor);
    const auto stream = ReadHead(descriptor, read);
    if (!stream) {
        return std::nullopt;
    }
    if (const auto first = FindFirstFrame(stream->head);
        first && tag::VbrFrameCount(first->header,
                                    std::span(stream->head).subspan(first->offset, first->header.length))) {
        return std::nullopt;
    }
    const auto count = tag::CountMpegFrames(read, stream->span.begin, stream->span.end, std::move(stop));
    if (!count || count->frames == 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(tag::LengthMs(*count));
}

} // namespace player
