#include "ui/browser/folder_failure_text.h"

#include "text/system_error_text.h"

#include <QCoreApplication>

namespace ui {

QString FolderFailureReason(std::error_code error) {
    using text::SystemFailure;
    switch (text::FailureOf(error)) {
    case SystemFailure::NoPermission:
        return QCoreApplication::translate("ui::FolderFailureReason", "no tiene permiso");
    case SystemFailure::Missing:
        return QCoreApplication::translate("ui::FolderFailureReason", "la carpeta ya no existe");
    case SystemFailure::NotAFolder:
        return QCoreApplication::translate("ui::FolderFailureReason", "ya no es una carpeta");
    case SystemFailure::DiskError:
        return QCoreApplication::translate("ui::FolderFailureReason", "error de lectura del disco");
    case SystemFailure::LinkLoop:
        return QCoreApplication::translate("ui::FolderFailureReason", "sus enlaces forman un ciclo");
    case SystemFailure::NameTooLong:
        return QCoreApplication::translate("ui::FolderFailureReason", "su ruta es demasiado larga");
    case SystemFailure::NetworkGone:
        return QCoreApplication::translate("ui::FolderFailureReason",
                                           "la carpeta de red ya no está disponible");
    default:
        return text::SystemErrorText(error);
    }
}

} // namespace ui
