#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The single-byte code page of the tag's text fields: windows-1252. Its five unassigned bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 code points of the same value, so every byte
// value survives a read and a write unchanged.
namespace tag::codepage {

char16_t DecodeByte(std::uint8_t byte) noexcept;

// The byte for `ch`, or '?' when windows-1252 has none for it.
std::uint8_t EncodeChar(char32_t ch) noexcept;

// Decodes `bytes` one character per byte.
std::u16string Decode(std::string_view bytes);

} // namespace tag::codepage
