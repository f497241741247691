// FitToWidth and the code page on arbitrary UTF-16, lone surrogates included. The first input byte
// picks a width, the rest is the text as little-endian code units. The text is also written as every
// field of a trailer, which is the only way to reach the encoder of the fields.
#include "tag/codepage.h"
#include "tag/trailer.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Code points as the tag counts them: a surrogate pair is one, a lone surrogate is one of its own.
std::vector<char32_t> CodePoints(std::u16string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(c);
        }
    }
    return points;
}

// What a field holds after a write and a read: each code point through its byte.
std::u16string ThroughCodePage(std::u16string_view text) {
    std::u16string out;
    for (const char32_t point : CodePoints(text))
        out += tag::codepage::DecodeByte(tag::codepage::EncodeChar(point));
    return out;
}

void CheckFit(std::u16string_view text, std::size_t width) {
    const std::u16string fitted = tag::FitToWidth(text, width);
    const std::vector<char32_t> points = CodePoints(text);
    fuzz::Require(CodePoints(fitted).size() == width, "a fitted text holds exactly its width");
    if (points.size() >= width) {
        fuzz::Require(text.substr(0, fitted.size()) == fitted, "a long text is cut to its first characters");
    } else {
        fuzz::Require(fitted.substr(0, text.size()) == text, "a short text is kept whole");
        fuzz::Require(fitted.find_first_not_of(u' ', text.size()) == std::u16string::npos,
                      "a short text is padded with blanks only");
    }
    fuzz::Require(tag::FitToWidth(fitted, width) == fitted, "fitting a fitted text changes nothing");
}

void CheckCodePage(std::u16string_view text) {
    for (const char32_t point : CodePoints(text)) {
        const std::uint8_t byte = tag::codepage::EncodeChar(point);
        const char16_t back = tag::codepage::DecodeByte(byte);
        fuzz::Require(back == point || byte == '?', "a character the code page has comes back as itself");
        fuzz::Require(tag::codepage::EncodeChar(back) == byte, "a byte's character encodes to that byte");
    }
}

void CheckTrailer(std::u16string_view text, std::uint8_t genre) {
    static const fuzz::Scratch scratch;
    const auto path = scratch / "song.mp3";
    fuzz::WriteFile(path, "audio");
    const std::u16string field(text);
    const tag::TagRecord record{u"TAG", field, field, field, field, field, genre};
    fuzz::Require(!tag::WriteTrailer(path, record), "any text can be written");
    const std::string bytes = fuzz::ReadFile(path);
    fuzz::Require(bytes.size() == 5 + tag::TrailerSize, "the trailer is exactly 128 bytes");
    fuzz::Require(bytes.compare(0, 8, "audioTAG") == 0, "the trailer follows the audio, marked");
    const auto back = tag::ReadTrailer(path);
    fuzz::Require(back && back->Title == ThroughCodePage(tag::FitToWidth(text, tag::TitleWidth)) &&
                      back->Year == ThroughCodePage(tag::FitToWidth(text, tag::YearWidth)) &&
                      back->Comment == ThroughCodePage(tag::FitToWidth(text, tag::CommentWidth)) &&
                      back->Genre == genre,
                  "each field reads back as its fitted text through the code page");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t width = data[0] % 41;
    std::u16string text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    CheckFit(text, width);
    CheckCodePage(text);
    CheckTrailer(text, data[0]);
    return 0;
}
