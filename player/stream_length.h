#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

namespace player {

// The length of an MPEG audio stream found without decoding it. The estimate is what players
// show at once: from the frame count of a Xing/Info or VBRI header when the first frame holds
// one, otherwise from the first frame's bit rate and the size of the stream (exact for a constant
// bit rate). A stream without a frame index then has its frames counted, which gives the exact
// length of a variable bit rate too.

// The estimate in milliseconds. `head` holds the stream's first bytes (after any ID3v2 tag) and
// `streamBytes` its whole size (without the tags at its end). Nothing when no pair of consecutive
// frame headers is found in `head`.
std::optional<std::int64_t> StreamLengthMs(std::span<const std::uint8_t> head, std::uint64_t streamBytes);

// The same read from an open regular file: its tags skipped, a few kilobytes read.
std::optional<std::int64_t> ReadStreamLengthMs(int descriptor);

// The exact length of the open regular file's stream, counted frame by frame: it reads the whole
// file, so it is meant for a thread of its own. Nothing when the first frame carries a frame index
// (its estimate is exact), when no frame is found, on a failed read or once `stop` is requested.
std::optional<std::int64_t> CountStreamLengthMs(int descriptor, std::stop_token stop);

} // namespace player
