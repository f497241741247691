#include "ui/browser/folder_failure_text.h"

#include "ui/system_error_text.h"

#include <cerrno>

namespace ui {

QString FolderFailureReason(std::error_code error) {
    switch (SystemErrorValue(error).value_or(0)) {
    case EACCES:
    case EPERM:
        return QStringLiteral("no tiene permiso");
    case ENOENT:
        return QStringLiteral("la carpeta ya no existe");
    case ENOTDIR:
        return QStringLiteral("ya no es una carpeta");
    case EIO:
        return QStringLiteral("error de lectura del disco");
    case ELOOP:
        return QStringLiteral("sus enlaces forman un ciclo");
    case ENAMETOOLONG:
        return QStringLiteral("su ruta es demasiado larga");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return QStringLiteral("la carpeta de red ya no está disponible");
    default:
        return SystemErrorText(error);
    }
}

} // namespace ui
