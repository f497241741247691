#include "modules/tag_reader_module.h"

#include "modules/loadable_module.h"
#include "tag/file_access.h"
#include "tag/mp3_format.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace modules {
namespace {

constexpr std::uint64_t MostId3v2Read = 1 << 20;

} // namespace

QStringList TagReaderModuleLocations() {
    return ModuleLocations(QStringLiteral(MP3_TAG_READER_FILE_NAME),
                           QStringLiteral(MP3_TAG_READER_INSTALLED_DIR),
                           QStringLiteral(MP3_TAG_READER_BUILD_PATH));
}

const TagReader* LoadedTagReader() {
    // Loaded once; the module stays loaded until the program ends.
    static const TagReader* const reader = LoadModule<TagReader>(TagReaderModuleLocations());
    return reader;
}

std::optional<Id3v2Tag> ReadId3v2Of(int descriptor) {
    std::array<std::uint8_t, tag::Id3v2HeaderSize> start{};
    if (tag::ReadFully(descriptor, start.data(), start.size(), 0))
        return std::nullopt;
    const std::optional<tag::Id3v2Header> header = tag::ParseId3v2Header(start);
    if (!header)
        return std::nullopt;
    Id3v2Tag found;
    found.version = header->version;
    if (const TagReader* reader = LoadedTagReader()) {
        QByteArray data(static_cast<qsizetype>(std::min(header->tagSize, MostId3v2Read)), '\0');
        std::error_code error;
        data.resize(static_cast<qsizetype>(
            tag::ReadUpTo(descriptor, data.data(), static_cast<std::size_t>(data.size()), 0, error)));
        found.fields = reader->ReadId3v2(data);
    }
    return found;
}

} // namespace modules
