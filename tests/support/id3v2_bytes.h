#pragma once

// ID3v2 tags at the start of a file, as other taggers write them.

#include <string>

namespace test {

// `value` in `count` bytes, most significant first, of `bits` bits each (7: synchsafe).
inline std::string SizeBytes(unsigned long value, int count, int bits) {
    std::string bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += static_cast<char>((value >> (i * bits)) & ((1u << bits) - 1));
    return bytes;
}

// One frame of an ID3v2 tag of `version` (2, 3 or 4): its id (three letters in version 2), then
// `body` (for a text frame its encoding byte, then the text); `flags` are the two flag bytes of
// versions 3 and 4, and `body` then holds whatever extra bytes they announce.
inline std::string Id3v2Frame(int version, const std::string& id, const std::string& body,
                              unsigned flags = 0) {
    if (version == 2)
        return id + SizeBytes(body.size(), 3, 8) + body;
    return id + SizeBytes(body.size(), 4, version == 4 ? 7 : 8) + SizeBytes(flags, 2, 8) + body;
}

// An ID3v2 tag of `version` holding `frames`.
inline std::string Id3v2Tag(int version, const std::string& frames) {
    return "ID3" + std::string(1, static_cast<char>(version)) + std::string(2, '\0') +
           SizeBytes(frames.size(), 4, 7) + frames;
}

// An ID3v2.3 tag with one title frame; `text` is the frame's body: its encoding byte, then the
// title in that encoding ("\0" ISO-8859-1, "\1" UTF-16 with its byte order mark).
inline std::string Id3v2TitleTag(const std::string& text) {
    return Id3v2Tag(3, Id3v2Frame(3, "TIT2", text));
}

} // namespace test
