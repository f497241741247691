#include "playback/back_end_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace playback {

QStringList BackEndModuleLocations() {
    const QString fileName = QStringLiteral(MP3_BACK_END_FILE_NAME);
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {
        programDir.filePath(fileName),
        QDir::cleanPath(programDir.filePath(QStringLiteral(MP3_BACK_END_INSTALLED_DIR "/") + fileName)),
        QStringLiteral(MP3_BACK_END_BUILD_PATH),
    };
}

PlayerBackEndFactory* LoadBackEndModule(const QStringList& locations) {
    for (const QString& location : locations) {
        if (!QFileInfo(location).isFile()) {
            continue;
        }
        QPluginLoader loader(location);
        if (auto* factory = qobject_cast<PlayerBackEndFactory*>(loader.instance())) {
            return factory;
        }
        loader.unload(); // not the module, or a broken one: try the next place
    }
    return nullptr;
}

} // namespace playback
