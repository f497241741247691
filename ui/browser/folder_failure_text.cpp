#include "ui/browser/folder_failure_text.h"

#include "ui/system_error_text.h"

#include <cerrno>

namespace ui {

QString FolderFailureReason(std::error_code error) {
    if (error.category() == std::system_category() || error.category() == std::generic_category()) {
        switch (error.value()) {
        case EACCES:
        case EPERM:
            return QStringLiteral("no tiene permiso");
        case ENOENT:
            return QStringLiteral("la carpeta ya no existe");
        case ENOTDIR:
            return QStringLiteral("ya no es una carpeta");
        case EIO:
            return QStringLiteral("error de lectura del disco");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("hay demasiados archivos abiertos");
        case ELOOP:
            return QStringLiteral("sus enlaces forman un ciclo");
        case ENAMETOOLONG:
            return QStringLiteral("su ruta es demasiado larga");
        case ENOMEM:
            return QStringLiteral("no hay memoria suficiente");
        case ESTALE:
        case ENOTCONN:
        case ETIMEDOUT:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return QStringLiteral("la carpeta de red ya no está disponible");
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return QStringLiteral("el dispositivo no está disponible");
        default:
            return UnnamedSystemErrorText(error.value());
        }
    }
    return QStringLiteral("error desconocido (%1 %2)")
        .arg(QString::fromLatin1(error.category().name()))
        .arg(error.value());
}

} // namespace ui
