#include "ui/tag_panel/chosen_file.h"

#include "modules/tag_reader_module.h"
#include "tag/mp3_format.h"
#include "tag/trailer.h"

#include <QByteArray>

#include <algorithm>
#include <array>

#include <fcntl.h>
#include <sys/stat.h>

namespace ui {
namespace {

// A title frame comes early; a cover picture may make the tag far larger than worth reading.
constexpr std::size_t MostId3v2Read = 1 << 20;

std::optional<Id3v2Summary> ReadId3v2Summary(int fd) {
    std::array<std::uint8_t, tag::Id3v2HeaderSize> start{};
    if (tag::ReadFully(fd, start.data(), start.size(), 0))
        return std::nullopt;
    const std::optional<tag::Id3v2Header> header = tag::ParseId3v2Header(start);
    if (!header)
        return std::nullopt;

    Id3v2Summary summary;
    summary.version = header->version;
    if (const modules::TagReader* reader = modules::LoadedTagReader()) {
        QByteArray data(static_cast<qsizetype>(std::min<std::uint64_t>(header->tagSize, MostId3v2Read)),
                        '\0');
        std::error_code error;
        data.resize(static_cast<qsizetype>(
            tag::ReadUpTo(fd, data.data(), static_cast<std::size_t>(data.size()), 0, error)));
        summary.title = reader->Id3v2Title(data);
    }
    return summary;
}

} // namespace

ChosenFile ReadChosenFile(const std::filesystem::path& path) {
    ChosenFile file;
    file.path = path;
    std::error_code error;
    struct stat info {};
    const tag::FileDescriptor fd = tag::OpenRegular(path, O_RDONLY, error, info);
    if (!fd.Valid()) {
        // A file that cannot be read now (no permission) is still the one a save may go into later.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            file.identity = tag::IdentityOf(path, info);
        return file;
    }
    file.identity = tag::IdentityOf(path, info);
    file.trailer = tag::ReadTrailerOf(fd.Get());
    file.id3v2 = ReadId3v2Summary(fd.Get());
    return file;
}

} // namespace ui
