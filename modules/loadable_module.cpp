#include "modules/loadable_module.h"

#include <QCoreApplication>
#include <QDir>

namespace modules {

QStringList ModuleLocations(const QString& fileName, const QString& installedDir, const QString& buildPath) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {
        programDir.filePath(fileName),
        QDir::cleanPath(programDir.filePath(installedDir + QLatin1Char('/') + fileName)),
        buildPath,
    };
}

} // namespace modules
