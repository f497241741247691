#include "ui/tag_panel/save_failure_text.h"

#include "tag/trailer.h"
#include "ui/system_error_text.h"

#include <cerrno>

namespace ui {

QString SaveFailureReason(std::error_code error) {
    if (error == tag::TrailerError::NotARegularFile)
        return QStringLiteral("no es un archivo normal, sino una carpeta o un dispositivo");
    if (error == tag::TrailerError::FileChanged)
        return QStringLiteral("el archivo cambió mientras se guardaba");
    if (error == tag::TrailerError::FileInUse)
        return QStringLiteral("otro programa está escribiendo en el archivo; vuelva a intentarlo cuando "
                              "termine");
    // The errno values a save can meet, from opening the file to flushing it.
    switch (SystemErrorValue(error).value_or(0)) {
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
    case EOVERFLOW:
        return QStringLiteral("el archivo es demasiado grande");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("el archivo está en uso");
    case EAGAIN: // also EWOULDBLOCK: another program holds a lease or lock on the file
        return QStringLiteral("otro programa tiene el archivo bloqueado");
    case EIO:
        return QStringLiteral("error de lectura o escritura en el disco");
    case ELOOP:
        return QStringLiteral("la ruta tiene demasiados enlaces simbólicos");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre o la ruta del archivo es demasiado largo");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return QStringLiteral("el archivo de red ya no está disponible");
    case EINVAL:
    case EOPNOTSUPP:
        return QStringLiteral("el sistema de archivos no admite esta operación");
    case EINTR:
        return QStringLiteral("la operación fue interrumpida");
    default:
        return SystemErrorText(error);
    }
}

} // namespace ui
