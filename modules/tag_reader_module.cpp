#include "modules/tag_reader_module.h"

#include "modules/loadable_module.h"

namespace modules {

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

} // namespace modules
