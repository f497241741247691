#pragma once

// Raw file bytes for the tag tests: trailers as another tagger might have left them, and whole-file
// reads and writes that keep every byte.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace test {

// `text` cut or padded with `pad` to `width` bytes.
inline std::string Field(std::string_view text, std::size_t width, char pad = ' ') {
    std::string field(text.substr(0, width));
    field.resize(width, pad);
    return field;
}

// A 128-byte trailer from raw field bytes; fields shorter than their width are padded with `pad`.
inline std::string Trailer(std::string_view title, std::string_view artist = {}, std::string_view album = {},
                           std::string_view year = {}, std::string_view comment = {}, std::uint8_t genre = 0,
                           char pad = ' ') {
    return "TAG" + Field(title, 30, pad) + Field(artist, 30, pad) + Field(album, 30, pad) +
           Field(year, 4, pad) + Field(comment, 30, pad) + std::string(1, static_cast<char>(genre));
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace test
