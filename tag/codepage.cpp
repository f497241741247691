#include "tag/codepage.h"

#include <array>

namespace tag::codepage {
namespace {

// 0x80..0x9F of windows-1252; the unassigned bytes keep their own value.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t DecodeByte(std::uint8_t byte) noexcept {
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControls[byte - 0x80];
    return byte;
}

std::uint8_t EncodeChar(char32_t ch) noexcept {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<std::uint8_t>(ch);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == ch)
            return static_cast<std::uint8_t>(0x80 + i);
    }
    return '?';
}

std::u16string Decode(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = DecodeByte(static_cast<std::uint8_t>(bytes[i]));
    return text;
}

} // namespace tag::codepage
