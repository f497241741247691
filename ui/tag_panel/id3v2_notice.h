#pragma once

#include <QString>

#include <filesystem>

namespace ui {

// What the user should know before editing the ID3v1 tag of a file that begins with an ID3v2 tag
// (which most players show instead), its title included; empty for other files. Plain text: a
// tooltip makes it rich on purpose (text::RichText). Bounded for any
// file: only a regular file is read, opened without blocking, and only its tag's first MiB at most,
// never the audio.
QString Id3v2Notice(const std::filesystem::path& path);

} // namespace ui
