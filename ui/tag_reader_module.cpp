#include "ui/tag_reader_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace ui {
namespace {

const TagReader* LoadTagReader() {
    for (const QString& location : TagReaderModuleLocations()) {
        if (!QFileInfo(location).isFile())
            continue;
        QPluginLoader loader(location);
        if (const auto* reader = qobject_cast<TagReader*>(loader.instance()))
            return reader;
        loader.unload(); // not the module, or a broken one: try the next place
    }
    return nullptr;
}

} // namespace

QStringList TagReaderModuleLocations() {
    const QString fileName = QStringLiteral(MP3_TAG_READER_FILE_NAME);
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {
        programDir.filePath(fileName),
        QDir::cleanPath(programDir.filePath(QStringLiteral(MP3_TAG_READER_INSTALLED_DIR "/") + fileName)),
        QStringLiteral(MP3_TAG_READER_BUILD_PATH),
    };
}

const TagReader* LoadedTagReader() {
    // Loaded once; the module stays loaded until the program ends.
    static const TagReader* const reader = LoadTagReader();
    return reader;
}

} // namespace ui
