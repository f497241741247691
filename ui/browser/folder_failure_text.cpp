#include "ui/browser/folder_failure_text.h"

#include "text/system_error_text.h"

namespace ui {

QString FolderFailureReason(std::error_code error) {
    using text::SystemFailure;
    switch (text::FailureOf(error)) {
    case SystemFailure::NoPermission:
        return QStringLiteral("no tiene permiso");
    case SystemFailure::Missing:
        return QStringLiteral("la carpeta ya no existe");
    case SystemFailure::NotAFolder:
        return QStringLiteral("ya no es una carpeta");
    case SystemFailure::DiskError:
        return QStringLiteral("error de lectura del disco");
    case SystemFailure::LinkLoop:
        return QStringLiteral("sus enlaces forman un ciclo");
    case SystemFailure::NameTooLong:
        return QStringLiteral("su ruta es demasiado larga");
    case SystemFailure::NetworkGone:
        return QStringLiteral("la carpeta de red ya no está disponible");
    default:
        return text::SystemErrorText(error);
    }
}

} // namespace ui
