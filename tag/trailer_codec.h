#pragma once

#include "tag/mp3_format.h"
#include "tag/trailer.h"

#include <array>
#include <string_view>

namespace tag {

// The trailer's 128 bytes as they lie at the end of the file, and the fields of a TagRecord in
// them: what a read decodes and a save encodes, with no file in sight.
using TrailerBlock = std::array<char, TrailerSize>;

// Whether `block` starts with the marker "TAG" that makes it a trailer.
bool HasMarker(const TrailerBlock& block) noexcept;

// `record` in the trailer's bytes: the marker, then each text field fitted to its width and
// encoded in the code page, then the genre. `record.Id` is not written.
TrailerBlock EncodeTrailer(const TagRecord& record);

// The fields of `block`, each exactly its width of characters.
TagRecord DecodeTrailer(const TrailerBlock& block);

// Gives `block` the track number of `old`, the trailer it replaces, when `old` carries one and
// CommentKeepsTrack(comment); `comment` is then encoded in the 28 characters left to it.
void KeepTrack(TrailerBlock& block, const TrailerBlock& old, std::u16string_view comment);

// Copies into `block` the bytes of `old` of every field `changed` does not mark.
void KeepUnchanged(TrailerBlock& block, const TrailerBlock& old, const ChangedFields& changed);

} // namespace tag
