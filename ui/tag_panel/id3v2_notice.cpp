#include "ui/tag_panel/id3v2_notice.h"

#include "playback/tag_reader_module.h"
#include "tag/file_access.h"
#include "tag/mp3_format.h"
#include "text/outside_text.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <optional>

#include <fcntl.h>

namespace ui {
namespace {

// A title frame comes early; a cover picture may make the tag far larger than worth reading.
constexpr std::size_t MostRead = 1 << 20;

// Reads up to `size` bytes from `offset`; fewer only at the end of the file or on an error.
std::size_t ReadAtMost(int fd, char* into, std::size_t size, off_t offset) {
    std::error_code error;
    return tag::ReadUpTo(fd, into, size, offset, error);
}

// An ID3v2 tag at the start of a file, as far as the user is told of it.
struct Id3v2Summary {
    int version = 0; // 2, 3 or 4, as in "ID3v2.3"
    QString title;   // empty when the tag names none or cannot be parsed
};

std::optional<Id3v2Summary> ReadId3v2Summary(const std::filesystem::path& path) {
    std::error_code error;
    struct stat info {};
    const tag::FileDescriptor fd = tag::OpenRegular(path, O_RDONLY, error, info);
    if (!fd.valid())
        return std::nullopt;

    std::array<std::uint8_t, tag::Id3v2HeaderSize> start{};
    if (tag::ReadFully(fd.get(), start.data(), start.size(), 0))
        return std::nullopt;
    const std::optional<tag::Id3v2Header> header = tag::ParseId3v2Header(start);
    if (!header)
        return std::nullopt;

    Id3v2Summary summary;
    summary.version = header->version;
    if (const playback::TagReader* reader = playback::LoadedTagReader()) {
        QByteArray data(static_cast<qsizetype>(std::min<std::uint64_t>(header->tagSize, MostRead)), '\0');
        data.resize(static_cast<qsizetype>(
            ReadAtMost(fd.get(), data.data(), static_cast<std::size_t>(data.size()), 0)));
        summary.title = reader->Id3v2Title(data);
    }
    return summary;
}

} // namespace

QString Id3v2Notice(const std::filesystem::path& path) {
    const std::optional<Id3v2Summary> summary = ReadId3v2Summary(path);
    if (!summary)
        return QString();
    const QString tag = QStringLiteral("ID3v2.%1").arg(summary->version);
    const QString which =
        summary->title.isEmpty()
            ? QStringLiteral("Este archivo también tiene una etiqueta %1 al principio.").arg(tag)
            : QStringLiteral("Este archivo también tiene una etiqueta %1 al principio, con el "
                             "título «%2».")
                  .arg(tag, text::Isolated(summary->title));
    return which +
           QStringLiteral("\nLa mayoría de los reproductores muestran esa etiqueta en lugar de esta, así "
                          "que lo que se cambie aquí no es lo que ellos mostrarán.");
}

} // namespace ui
