#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace modules {

// What an ID3v2 tag may cost to read: no frame inflates to more than MostFrameInflated, and all of
// a tag's compressed frames together to no more than MostTagInflated. TagLib inflates a compressed
// frame whole, whatever it claims, so a 1 MB frame of zeros would cost it a gigabyte.
inline constexpr std::size_t MostFrameInflated = 1 << 20;
inline constexpr std::size_t MostTagInflated = 1 << 20;

struct BoundedTag {
    std::string bytes;    // the tag to hand to TagLib; empty when `tag` is no ID3v2.3 or 2.4 tag
    bool skipped = false; // a compressed frame did not inflate within the bounds and was left out
};

// The ID3v2.3 or 2.4 tag `tag` (its bytes from the start of the file, perhaps cut short), made
// again with nothing for TagLib to undo: compressed frames inflated here within the bounds (or left
// out), unsynchronisation undone, the extended header, group bytes and encrypted frames dropped.
// Version 2.2 has no compressed frames and is handed on as it is.
BoundedTag BoundedId3v2(std::string_view tag);

} // namespace modules
