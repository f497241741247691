#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace ui {

// An ID3v2 tag at the start of a file, as far as the panel tells the user of it.
struct Id3v2Summary {
    int version = 0; // 2, 3 or 4, as in "ID3v2.3"
    QString title;   // empty when the tag names none or cannot be parsed
};

// The ID3v2 tag the file at `path` begins with, if any. Bounded for any file: only a regular file
// is read, opened without blocking, and only its tag's first MiB at most, never the audio.
std::optional<Id3v2Summary> ReadId3v2Summary(const std::filesystem::path& path);

// What the user should know before editing the ID3v1 tag of such a file; empty for other files.
QString Id3v2Notice(const std::filesystem::path& path);

} // namespace ui
