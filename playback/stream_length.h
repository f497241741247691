#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace playback {

// The length of an MPEG audio stream found without decoding it, the way players estimate it
// before playing: from the frame count of a Xing/Info or VBRI header when the first frame holds
// one, otherwise from the first frame's bit rate and the size of the stream (exact for a
// constant bit rate).

// The stream's length in milliseconds. `head` holds the stream's first bytes (after any ID3v2
// tag) and `streamBytes` its whole size (without the ID3v1 trailer). Nothing when no pair of
// consecutive frame headers is found in `head`.
std::optional<std::int64_t> StreamLengthMs(std::span<const std::uint8_t> head, std::uint64_t streamBytes);

// The same read from an open regular file: its tags skipped, a few kilobytes read.
std::optional<std::int64_t> ReadStreamLengthMs(int descriptor);

} // namespace playback
