#include "tag/trailer.h"

#include "tag/codepage.h"

#include <array>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tag {
namespace {

using Block = std::array<char, TrailerSize>;
constexpr std::string_view Marker = "TAG";

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }

private:
    int fd_;
};

std::error_code LastError() noexcept {
    return {errno, std::system_category()};
}

// O_NONBLOCK so that a FIFO or device named like a song never blocks the open; the type is
// checked on the opened descriptor, so nothing can be swapped in between.
FileDescriptor OpenRegular(const std::filesystem::path& path, int flags, std::error_code& error,
                           struct stat& info) {
    FileDescriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        error = LastError();
        return fd;
    }
    if (::fstat(fd.get(), &info) != 0) {
        error = LastError();
        return FileDescriptor(-1);
    }
    if (!S_ISREG(info.st_mode)) {
        error = TrailerError::NotARegularFile;
        return FileDescriptor(-1);
    }
    return fd;
}

// Reads exactly `size` bytes at `offset`; a short read means the file shrank meanwhile.
std::error_code ReadFully(int fd, char* data, std::size_t size, off_t offset) noexcept {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LastError();
        if (n == 0)
            return TrailerError::FileChanged;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return {};
}

std::error_code WriteFully(int fd, const char* data, std::size_t size, off_t offset) noexcept {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LastError();
        if (n == 0)
            return std::make_error_code(std::errc::io_error);
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return {};
}

bool HasMarker(const char* bytes) noexcept {
    return std::string_view(bytes, Marker.size()) == Marker;
}

bool IsHighSurrogate(char16_t c) noexcept {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) noexcept {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at `i`, advancing `i` past it; a lone surrogate is a code point of its own.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) noexcept {
    const char16_t c = text[i++];
    if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
        const char16_t low = text[i++];
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
    return c;
}

char* EncodeField(char* out, std::u16string_view text, std::size_t width) {
    const std::u16string fitted = FitToWidth(text, width);
    for (std::size_t i = 0; i < fitted.size();)
        *out++ = static_cast<char>(codepage::EncodeChar(NextCodePoint(fitted, i)));
    return out;
}

Block Encode(const TagRecord& record) {
    Block block;
    char* out = block.data();
    out = EncodeField(out, record.Id, IdWidth);
    out = EncodeField(out, record.Title, TitleWidth);
    out = EncodeField(out, record.Artist, ArtistWidth);
    out = EncodeField(out, record.Album, AlbumWidth);
    out = EncodeField(out, record.Year, YearWidth);
    out = EncodeField(out, record.Comment, CommentWidth);
    *out = static_cast<char>(record.Genre);
    return block;
}

TagRecord Decode(const Block& block) {
    const std::string_view bytes(block.data(), block.size());
    std::size_t at = 0;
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

class TrailerCategoryImpl final : public std::error_category {
public:
    const char* name() const noexcept override { return "tag"; }
    std::string message(int value) const override {
        switch (static_cast<TrailerError>(value)) {
        case TrailerError::NotARegularFile:
            return "not a regular file";
        case TrailerError::FileChanged:
            return "the file changed while it was being written";
        }
        return "unknown tag error";
    }
    std::error_condition default_error_condition(int value) const noexcept override {
        if (static_cast<TrailerError>(value) == TrailerError::NotARegularFile)
            return std::errc::invalid_argument;
        return std::errc::io_error;
    }
};

} // namespace

const std::error_category& TrailerCategory() noexcept {
    static const TrailerCategoryImpl category;
    return category;
}

std::error_code make_error_code(TrailerError e) noexcept {
    return {static_cast<int>(e), TrailerCategory()};
}

std::u16string FitToWidth(std::u16string_view text, std::size_t width) {
    std::size_t end = 0;
    std::size_t count = 0;
    while (count < width && end < text.size()) {
        NextCodePoint(text, end);
        ++count;
    }
    std::u16string fitted(text.substr(0, end));
    fitted.append(width - count, u' ');
    return fitted;
}

std::optional<TagRecord> ReadTrailer(const std::filesystem::path& path) {
    std::error_code error;
    struct stat info {};
    const FileDescriptor fd = OpenRegular(path, O_RDONLY, error, info);
    if (!fd.valid() || info.st_size < static_cast<off_t>(TrailerSize))
        return std::nullopt;
    Block block;
    if (ReadFully(fd.get(), block.data(), block.size(), info.st_size - static_cast<off_t>(TrailerSize)))
        return std::nullopt;
    if (!HasMarker(block.data()))
        return std::nullopt;
    return Decode(block);
}

std::error_code WriteTrailer(const std::filesystem::path& path, const TagRecord& record) {
    std::error_code error;
    struct stat info {};
    const FileDescriptor fd = OpenRegular(path, O_RDWR, error, info);
    if (!fd.valid())
        return error;

    const off_t length = info.st_size;
    const off_t tail = length - static_cast<off_t>(TrailerSize);
    Block old{};
    bool inPlace = false;
    if (length >= static_cast<off_t>(TrailerSize)) {
        // Only the marker is looked at first: the bytes before a trailer are the song's own.
        if (error = ReadFully(fd.get(), old.data(), Marker.size(), tail); error)
            return error;
        inPlace = HasMarker(old.data());
        if (inPlace) {
            // Kept to put back should the new trailer not get written whole.
            error = ReadFully(fd.get(), old.data() + Marker.size(), old.size() - Marker.size(),
                              tail + static_cast<off_t>(Marker.size()));
            if (error)
                return error;
        }
    }

    const Block block = Encode(record);
    const off_t offset = inPlace ? tail : length;
    error = WriteFully(fd.get(), block.data(), block.size(), offset);
    if (!error && ::fdatasync(fd.get()) != 0)
        error = LastError();
    if (error) {
        // Leave the file as it was: drop a partial append, put back a partly overwritten trailer.
        if (inPlace)
            (void)WriteFully(fd.get(), old.data(), old.size(), tail);
        else
            (void)::ftruncate(fd.get(), length);
        (void)::fdatasync(fd.get());
    }
    return error;
}

} // namespace tag
