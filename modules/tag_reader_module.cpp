#include "modules/tag_reader_module.h"

#include "modules/loadable_module.h"
#include "tag/file_access.h"
#include "tag/mp3_format.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace modules {
namespace {

constexpr std::uint64_t MostId3v2Read = 1 << 20;

// The one load of the module for the program's life.
struct ModuleLoad {
    std::once_flag once;
    std::atomic<bool> ended = false;
    const TagReader* reader = nullptr; // written once, before `ended`
};

ModuleLoad& TheLoad() {
    static ModuleLoad load;
    return load;
}

} // namespace

QStringList TagReaderModuleLocations() {
    return ModuleLocations(QStringLiteral(MP3_TAG_READER_FILE_NAME),
                           QStringLiteral(MP3_TAG_READER_INSTALLED_DIR),
                           QStringLiteral(MP3_TAG_READER_BUILD_PATH));
}

const TagReader* LoadedTagReader(const QStringList& locations) {
    // Loaded once; the module stays loaded until the program ends.
    ModuleLoad& load = TheLoad();
    std::call_once(load.once, [&] {
        load.reader = LoadModule<TagReader>(locations);
        load.ended.store(true, std::memory_order_release);
    });
    return load.reader;
}

std::optional<const TagReader*> TagReaderIfLoaded() {
    const ModuleLoad& load = TheLoad();
    if (!load.ended.load(std::memory_order_acquire))
        return std::nullopt;
    return load.reader;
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
