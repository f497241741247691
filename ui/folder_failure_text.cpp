#include "ui/folder_failure_text.h"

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
        default:
            break;
        }
    }
    return QString::fromLocal8Bit(error.message());
}

} // namespace ui
