#pragma once

#include "modules/tag_reader_module.h"
#include "tag/file_access.h"
#include "tag/trailer.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace ui {

// The file chosen in the file list, as it was when it was read: what the tag panel shows, what the
// file's row tells and which file a save may go into. Read through one descriptor, so that every
// part of it describes the same file. The player opens and checks the file it is handed itself, off
// the window's thread, and reads the stream's length there.
struct ChosenFile {
    std::filesystem::path path;
    std::optional<tag::FileIdentity> identity; // nullopt: no regular file was there
    std::optional<tag::TagRecord> trailer;     // nullopt: no trailer, or it could not be read
    std::optional<modules::Id3v2Tag> id3v2;
};

// Opens `path` once, without blocking on a FIFO or device, and reads what ChosenFile holds: the
// trailer and the ID3v2 tag (its first MiB at most, never the audio). May wait as long as the file
// system does, so it is not run on the window's thread.
ChosenFile ReadChosenFile(const std::filesystem::path& path);

} // namespace ui
