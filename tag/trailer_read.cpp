/*
 * Takes the last 128 bytes of an open file and, when they start with the marker, cuts them into
 * the decoded fields of a TagRecord.
 */
#include "tag/trailer_read.h"

#include "tag/codepage.h"
#include "tag/file_access.h"
#include "tag/mp3_format.h"

#include <array>
#include <string_view>

#include <sys/stat.h>

namespace tag {

std::optional<TagRecord> ReadTrailerOf(int descriptor) {
    struct stat info {};
    // A file shorter than the trailer stops here, which keeps the read offset below from going
    // negative.
    if (::fstat(descriptor, &info) != 0 || info.st_size < static_cast<off_t>(TrailerSize))
        return std::nullopt;
    std::array<char, TrailerSize> block{};
    std::error_code error;
    if (ReadUpTo(descriptor, block.data(), block.size(), info.st_size - static_cast<off_t>(TrailerSize),
                 error) != block.size())
        return std::nullopt;
    const std::string_view bytes(block.data(), block.size());
    if (!bytes.starts_with(TrailerMarker))
        return std::nullopt;
    std::size_t at = 0;
    // Each call moves `at` past its field, so the calls must follow the order of the bytes, and
    // the genre is read where they end.
    auto next = [&](std::size_t width) {
        std::u16string field = codepage::Decode(bytes.substr(at, width));
        at += width;
        return field;
    };
    TagRecord record;
    record.Id = next(IdWidth);
    record.Title = next(TitleWidth);
    record.Artist = next(ArtistWidth);
    record.Album = next(AlbumWidth);
    record.Year = next(YearWidth);
    record.Comment = next(CommentWidth);
    record.Genre = static_cast<std::uint8_t>(bytes[at]);
    return record;
}

} // namespace tag
