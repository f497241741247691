#include "ui/tag_panel/save_failure_text.h"

#include "tag/trailer.h"
#include "text/system_error_text.h"

namespace ui {

QString SaveFailureReason(std::error_code error) {
    if (error == tag::TrailerError::NotARegularFile)
        return QStringLiteral("no es un archivo normal, sino una carpeta o un dispositivo");
    if (error == tag::TrailerError::FileChanged)
        return QStringLiteral("el archivo cambió mientras se guardaba");
    if (error == tag::TrailerError::FileInUse)
        return QStringLiteral("otro programa está escribiendo en el archivo; vuelva a intentarlo cuando "
                              "termine");
    // The system errors a save can meet, from opening the file to flushing it.
    using text::SystemFailure;
    switch (text::FailureOf(error)) {
    case SystemFailure::Missing:
        return QStringLiteral("el archivo ya no existe");
    case SystemFailure::NotAFolder:
        return QStringLiteral("la carpeta del archivo ya no existe");
    case SystemFailure::NoPermission:
        return QStringLiteral("no tiene permiso para modificar el archivo");
    case SystemFailure::ReadOnly:
        return QStringLiteral("el disco es de solo lectura");
    case SystemFailure::IsAFolder:
        return QStringLiteral("es una carpeta, no un archivo");
    case SystemFailure::DiskFull:
        return QStringLiteral("el disco está lleno");
    case SystemFailure::TooLarge:
        return QStringLiteral("el archivo es demasiado grande");
    case SystemFailure::InUse:
        return QStringLiteral("el archivo está en uso");
    case SystemFailure::Locked:
        return QStringLiteral("otro programa tiene el archivo bloqueado");
    case SystemFailure::DiskError:
        return QStringLiteral("error de lectura o escritura en el disco");
    case SystemFailure::LinkLoop:
        return QStringLiteral("la ruta tiene demasiados enlaces simbólicos");
    case SystemFailure::NameTooLong:
        return QStringLiteral("el nombre o la ruta del archivo es demasiado largo");
    case SystemFailure::NetworkGone:
        return QStringLiteral("el archivo de red ya no está disponible");
    case SystemFailure::NotSupported:
        return QStringLiteral("el sistema de archivos no admite esta operación");
    case SystemFailure::Interrupted:
        return QStringLiteral("la operación fue interrumpida");
    default:
        return text::SystemErrorText(error);
    }
}

} // namespace ui
