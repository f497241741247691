#pragma once

#include "tag/file_access.h"
#include "tag/file_error.h"
#include "tag/mp3_format.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tag {

// Widths of the fields of the 128-byte ID3v1 trailer, in their order on disk.
inline constexpr std::size_t IdWidth = 3;
inline constexpr std::size_t TitleWidth = 30;
inline constexpr std::size_t ArtistWidth = 30;
inline constexpr std::size_t AlbumWidth = 30;
inline constexpr std::size_t YearWidth = 4;
inline constexpr std::size_t CommentWidth = 30;

struct TagRecord { // every text field holds exactly its width of characters
    std::u16string Id, Title, Artist, Album, Year, Comment;
    std::uint8_t Genre = 0;
};

// The trailer of the file at `path`, or nullopt when it has none (or cannot be read at all).
std::optional<TagRecord> ReadTrailer(const std::filesystem::path& path);
// The same read from a file already open for reading: whatever its name is now, it is the file
// that was opened.
std::optional<TagRecord> ReadTrailerOf(int descriptor);
// The same, with the descriptor's fstat already taken (`info`), which it is not asked again.
std::optional<TagRecord> ReadTrailerOf(int descriptor, const struct stat& info);

// The same, and which file `path` led to (nullopt when it could not be opened), for a later save
// into that file alone.
std::optional<TagRecord> ReadTrailer(const std::filesystem::path& path, std::optional<FileIdentity>& file);

// Writes `record` as the file's trailer: in place over an existing one, appended otherwise.
// Text fields are fitted to their widths here and the marker is always "TAG", whatever `Id` holds.
// When the trailer being replaced carries a track number (ID3v1.1) and CommentKeepsTrack(Comment),
// the track is kept. No other process can open the file while the trailer is written, where the
// system grants a write lease (to the file's owner, while no one else has it open); a file another
// process has open for writing is refused (FileInUse) where the system or /proc shows it. {} only
// when the trailer, read back, ends the file. On failure the file is left as it was, unless another
// program wrote to it meanwhile (FileChanged): its bytes are kept, and the new trailer may stay.
std::error_code WriteTrailer(const std::filesystem::path& path, const TagRecord& record);

// The fields of a trailer that a save changes.
struct ChangedFields {
    bool Title = false, Artist = false, Album = false, Year = false, Comment = false, Genre = false;
};

// A save of what the user changed in the tag read from a file.
struct TrailerEdit {
    std::optional<FileIdentity> file; // the file the tag was read from; nullopt: none could be opened
    ChangedFields changed;
};

// What a failed save left in the file.
enum class LeftInFile {
    AsItWas,    // the save was undone (after FileChanged, as far as the other program's writing let it)
    NewTrailer, // the roll-back failed: the file ends in the new trailer, perhaps not yet on disk
    Unknown,    // the roll-back failed and the file's end is neither trailer, or could not be read
};

struct SaveResult {
    std::error_code error; // {} when saved
    LeftInFile left = LeftInFile::AsItWas;
    // The trailer the file now ends in, as written and read back: after a save, and when `left` is
    // NewTrailer. What the save kept (a track number, untouched fields) is in it.
    std::optional<TagRecord> written = std::nullopt;
};

// Writes the fields `edit` marks as changed from `record` into the trailer of the file `path`
// leads to, as WriteTrailer does, but only when that is still the file `edit` names
// (FileReplaced otherwise, nothing written). Every other field keeps the exact bytes the file
// holds, padding and all; without a trailer to replace they come from `record`. A changed comment
// keeps the track number as WriteTrailer keeps it; an unchanged one keeps its 30 bytes.
SaveResult WriteTrailer(const std::filesystem::path& path, const TagRecord& record, const TrailerEdit& edit);

// The ID3v1.1 track number of `record`: its comment's 29th character is U+0000 and its 30th, read
// back as its byte, is not 0.
std::optional<std::uint8_t> TrackNumber(const TagRecord& record);

// Whether a save of `comment` keeps the track number of the trailer it replaces: the comment,
// trailing blanks (U+0020) left out, is at most 28 characters (code points, as FitToWidth counts).
// Trailing blanks are not counted because on disk they cannot be told from the padding.
bool CommentKeepsTrack(std::u16string_view comment);

// A text field as a reader shows it: trailing blanks left out, then only what stands before a NUL,
// so that a NUL-padded field shows (and is saved back) without invisible NULs.
std::u16string_view ShownField(std::u16string_view field);

// `text` cut or blank-padded to `width` characters (code points; a surrogate pair counts once).
std::u16string FitToWidth(std::u16string_view text, std::size_t width);

} // namespace tag
