#pragma once

// An ID3v2 tag at the start of a file, as the tag panel's notice reads it.

#include <string>

namespace test {

// An ID3v2.3 tag with one title frame; `text` is the frame's body: its encoding byte, then the
// title in that encoding ("\0" ISO-8859-1, "\1" UTF-16 with its byte order mark).
inline std::string Id3v2TitleTag(const std::string& text) {
    const auto size = static_cast<unsigned>(text.size());
    std::string frame = "TIT2";
    for (int shift : {24, 16, 8, 0})
        frame += static_cast<char>((size >> shift) & 0xFF);
    frame += std::string(2, '\0') + text;
    const auto body = static_cast<unsigned>(frame.size());
    std::string header = "ID3\x03";
    header += std::string(2, '\0');
    for (int shift : {21, 14, 7, 0})
        header += static_cast<char>((body >> shift) & 0x7F);
    return header + frame;
}

} // namespace test
