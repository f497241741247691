/*
 * Converts between the raw 128-byte ID3v1 block and a TagRecord, and reads that block from the end
 * of a file. A read goes through the size check, the read of the last bytes, HasMarker and then
 * DecodeTrailer. For a save, EncodeTrailer builds a complete block, which KeepTrack and
 * KeepUnchanged then patch with bytes from the old one. KeepUnchanged has to come last: KeepTrack
 * rewrites the comment from text, which would undo the exact copy of an unchanged comment.
 */
#include "tag/trailer_codec.h"

#include "tag/codepage.h"
#include "tag/file_access.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace tag {
namespace {

// ID3v1.1 keeps a track number in the comment's last two bytes: a 0x00, then the track.
constexpr std::size_t CommentAt = IdWidth + TitleWidth + ArtistWidth + AlbumWidth + YearWidth;
static_assert(TrackCommentWidth == CommentWidth - 2);
constexpr std::size_t TrackFlagAt = CommentAt + TrackCommentWidth;
// With the widths above, the comment starts at byte 97, the zero flag is byte 125 and the track
// byte 126.
constexpr std::size_t TrackAt = TrackFlagAt + 1;

constexpr std::size_t TitleAt = IdWidth;
constexpr std::size_t ArtistAt = TitleAt + TitleWidth;
constexpr std::size_t AlbumAt = ArtistAt + ArtistWidth;
constexpr std::size_t YearAt = AlbumAt + AlbumWidth;
// The comment's offset is worked out twice, as a sum of widths and along this chain; a field added
// to only one of them stops the build.
static_assert(CommentAt == YearAt + YearWidth);
constexpr std::size_t GenreAt = CommentAt + CommentWidth;
static_assert(GenreAt + 1 == TrailerSize);

bool IsHighSurrogate(char16_t c) noexcept {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) noexcept {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at `i`, advancing `i` past it; a lone surrogate is a code point of its own.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) noexcept {
    const char16_t c = text[i++];
    // The bounds check comes before text[i], so a high surrogate that ends the text is returned
    // alone.
    if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
        const char16_t low = text[i++];
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
    return c;
}

// Writes exactly `width` bytes, one per code point, so `out` needs that much room. The returned
// pointer is where the next field starts.
char* EncodeField(char* out, std::u16string_view text, std::size_t width) {
    const std::u16string fitted = FitToWidth(text, width);
    for (std::size_t i = 0; i < fitted.size();)
        *out++ = static_cast<char>(codepage::EncodeChar(NextCodePoint(fitted, i)));
    return out;
}

// `text` without its trailing blanks (U+0020), which on disk cannot be told from the padding.
std::u16string_view WithoutTrailingBlanks(std::u16string_view text) {
    const std::size_t last = text.find_last_not_of(u' ');
    // Empty or all-blank text has no last non-blank, and yields an empty view.
    return text.substr(0, last == std::u16string_view::npos ? 0 : last + 1);
}

} // namespace

bool HasMarker(const TrailerBlock& block) noexcept {
    return std::string_view(block.data(), TrailerMarker.size()) == TrailerMarker;
}

TrailerBlock EncodeTrailer(const TagRecord& record) {
    static_assert(TrailerMarker.size() == IdWidth);
    TrailerBlock block;
    char* out = block.data();
    // The marker is what makes the block a trailer; a caller's Id cannot change it.
    out = std::copy(TrailerMarker.begin(), TrailerMarker.end(), out);
    out = EncodeField(out, record.Title, TitleWidth);
    out = EncodeField(out, record.Artist, ArtistWidth);
    out = EncodeField(out, record.Album, AlbumWidth);
    out = EncodeField(out, record.Year, YearWidth);
    out = EncodeField(out, record.Comment, CommentWidth);
    *out = static_cast<char>(record.Genre);
    return block;
}

TagRecord DecodeTrailer(const TrailerBlock& block) {
    const std::string_view bytes(block.data(), block.size());
    std::size_t at = 0;
    // Each call takes the next field and moves `at` past it, so the calls below must follow the
    // order on disk. After the comment, `at` is 127, the genre byte.
    auto next = [&](std::size_t width) {
        auto field = codepage::Decode(bytes.substr(at, width));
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

// Acts only when the old block has a zero flag and a non-zero track. With track 7 and the comment
// "Live", the field becomes "Live", 24 blanks, 0, 7. The genre byte after it is not touched.
void KeepTrack(TrailerBlock& block, const TrailerBlock& old, std::u16string_view comment) {
    if (old[TrackFlagAt] != '\0' || old[TrackAt] == '\0' || !CommentKeepsTrack(comment))
        return;
    EncodeField(block.data() + CommentAt, comment, TrackCommentWidth);
    block[TrackFlagAt] = '\0';
    block[TrackAt] = old[TrackAt];
}

// Copies raw bytes, not decoded text, so padding and bytes the code page might not round-trip
// survive. The marker is not in the table and stays as encoded.
void KeepUnchanged(TrailerBlock& block, const TrailerBlock& old, const ChangedFields& changed) {
    const struct {
        bool changed;
        std::size_t at, width;
    } fields[] = {
        {changed.Title, TitleAt, TitleWidth},       {changed.Artist, ArtistAt, ArtistWidth},
        {changed.Album, AlbumAt, AlbumWidth},       {changed.Year, YearAt, YearWidth},
        {changed.Comment, CommentAt, CommentWidth}, {changed.Genre, GenreAt, 1},
    };
    for (const auto& field : fields)
        if (!field.changed)
            std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(field.at), field.width,
                        block.begin() + static_cast<std::ptrdiff_t>(field.at));
}

std::u16string FitToWidth(std::u16string_view text, std::size_t width) {
    std::size_t end = 0;
    std::size_t count = 0;
    while (count < width && end < text.size()) {
        NextCodePoint(text, end);
        ++count;
    }
    // `end` counts UTF-16 units while `count` counts code points, so the result can hold more than
    // `width` units. `count` never exceeds `width`, so the subtraction below cannot wrap.
    std::u16string fitted(text.substr(0, end));
    fitted.append(width - count, u' ');
    return fitted;
}

std::optional<std::uint8_t> TrackNumber(const TagRecord& record) {
    // Fitting to 30 code points first keeps all the reads below in bounds. A short comment has a
    // blank, not U+0000, in 29th place and so gives no track.
    const std::u16string comment = FitToWidth(record.Comment, CommentWidth);
    std::size_t i = 0;
    for (std::size_t skipped = 0; skipped < TrackCommentWidth; ++skipped)
        NextCodePoint(comment, i);
    if (NextCodePoint(comment, i) != U'\0')
        return std::nullopt;
    const std::uint8_t track = codepage::EncodeChar(NextCodePoint(comment, i));
    if (track == 0)
        return std::nullopt;
    return track;
}

std::u16string_view ShownField(std::u16string_view field) {
    // Blanks go first, then the cut at the first NUL; blanks standing just before that NUL
    // therefore stay.
    field = WithoutTrailingBlanks(field);
    return field.substr(0, field.find(u'\0'));
}

bool CommentKeepsTrack(std::u16string_view comment) {
    comment = WithoutTrailingBlanks(comment);
    std::size_t count = 0;
    // Stops at 29, which is enough to decide, however long the comment is.
    for (std::size_t i = 0; i < comment.size() && count <= TrackCommentWidth; ++count)
        NextCodePoint(comment, i);
    return count <= TrackCommentWidth;
}

std::optional<TagRecord> ReadTrailer(const std::filesystem::path& path) {
    // Open, fstat, pread and close: nothing more than any reader of a file's end needs.
    std::error_code error;
    struct stat info {};
    const FileDescriptor fd = OpenRegular(path, O_RDONLY, error, info);
    if (!fd.Valid())
        return std::nullopt;
    return ReadTrailerOf(fd.Get(), info);
}

std::optional<TagRecord> ReadTrailer(const std::filesystem::path& path, std::optional<FileIdentity>& file) {
    std::error_code error;
    struct stat info {};
    // Clears what the caller passed in, so a failed open cannot leave an earlier file's identity
    // behind.
    file.reset();
    const FileDescriptor fd = OpenRegular(path, O_RDONLY, error, info);
    if (!fd.Valid()) {
        // A file that cannot be read now (no permission) is still the one a save may go into later.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            file = IdentityOf(path, info);
        return std::nullopt;
    }
    // Set before the trailer is looked for, so a file without one still reports its identity.
    file = IdentityOf(path, info);
    return ReadTrailerOf(fd.Get(), info);
}

std::optional<TagRecord> ReadTrailerOf(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return std::nullopt;
    return ReadTrailerOf(descriptor, info);
}

std::optional<TagRecord> ReadTrailerOf(int descriptor, const struct stat& info) {
    // The size check also keeps the read offset below from going negative: a 1000-byte file is
    // read from 872, a 128-byte one from 0.
    if (!S_ISREG(info.st_mode) || info.st_size < static_cast<off_t>(TrailerSize))
        return std::nullopt;
    TrailerBlock block;
    if (ReadFully(descriptor, block.data(), block.size(), info.st_size - static_cast<off_t>(TrailerSize)))
        return std::nullopt;
    if (!HasMarker(block))
        return std::nullopt;
    return DecodeTrailer(block);
}

} // namespace tag
