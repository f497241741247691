#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tag {

inline constexpr int GenreCount = 34;

// The program's 34 genre names in their built-in order (the first 34 of ID3v1's list).
const std::array<std::u16string_view, GenreCount>& BuiltInGenreNames() noexcept;

// The names in the order the genre list shows them: ascending, letter case ignored, blanks and
// punctuation before letters. A name's genre code is its 1-based position here.
std::vector<std::u16string> SortedGenreNames(const std::array<std::u16string_view, GenreCount>& names);

std::uint8_t GenreCodeFor(int listIndex); // -1 -> 0, 0..33 -> 1..34
int GenrePositionFor(int code);           // code - 1 (so 0 -> -1; 35..255 -> an index the list lacks)

} // namespace tag
