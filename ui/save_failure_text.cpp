#include "ui/save_failure_text.h"

#include "tag/trailer.h"

#include <cerrno>

namespace ui {

QString SaveFailureReason(std::error_code error) {
    if (error == tag::TrailerError::NotARegularFile)
        return QStringLiteral("no es un archivo normal, sino una carpeta o un dispositivo");
    if (error == tag::TrailerError::FileChanged)
        return QStringLiteral("el archivo cambió mientras se guardaba");
    if (error.category() == std::system_category()) {
        switch (error.value()) {
        case ENOENT:
            return QStringLiteral("el archivo ya no existe");
        case ENOTDIR:
            return QStringLiteral("la carpeta del archivo ya no existe");
        case EACCES:
        case EPERM:
            return QStringLiteral("no tiene permiso para modificar el archivo");
        case EROFS:
            return QStringLiteral("el disco es de solo lectura");
        case EISDIR:
            return QStringLiteral("es una carpeta, no un archivo");
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("el disco está lleno");
        case EFBIG:
            return QStringLiteral("el archivo es demasiado grande");
        case ETXTBSY:
        case EBUSY:
            return QStringLiteral("el archivo está en uso");
        default:
            break;
        }
    }
    return QString::fromLocal8Bit(error.message());
}

} // namespace ui
