#include "ui/tag_panel/save_failure_text.h"

#include "tag/trailer.h"
#include "text/outside_text.h"
#include "text/system_error_text.h"

#include <QCoreApplication>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace ui {

QString SaveFailureReason(std::error_code error) {
    if (error == tag::TrailerError::NotARegularFile)
        return QCoreApplication::translate("ui::SaveFailure",
                                           "no es un archivo normal, sino una carpeta o un dispositivo");
    if (error == tag::TrailerError::FileChanged)
        return QCoreApplication::translate("ui::SaveFailure", "el archivo cambió mientras se guardaba");
    if (error == tag::TrailerError::FileReplaced)
        return QCoreApplication::translate(
            "ui::SaveFailure",
            "el archivo se ha sustituido por otro desde que se eligió; elíjalo de nuevo en "
            "la lista para ver la etiqueta que tiene ahora");
    if (error == tag::TrailerError::FileInUse)
        return QCoreApplication::translate(
            "ui::SaveFailure", "otro programa está escribiendo en el archivo; vuelva a intentarlo cuando "
                               "termine");
    // The system errors a save can meet, from opening the file to flushing it.
    using text::SystemFailure;
    switch (text::FailureOf(error)) {
    case SystemFailure::Missing:
        return QCoreApplication::translate("ui::SaveFailure", "el archivo ya no existe");
    case SystemFailure::NotAFolder:
        return QCoreApplication::translate("ui::SaveFailure", "la carpeta del archivo ya no existe");
    case SystemFailure::NoPermission:
        return QCoreApplication::translate("ui::SaveFailure", "no tiene permiso para modificar el archivo");
    case SystemFailure::ReadOnly:
        return QCoreApplication::translate("ui::SaveFailure", "el disco es de solo lectura");
    case SystemFailure::IsAFolder:
        return QCoreApplication::translate("ui::SaveFailure", "es una carpeta, no un archivo");
    case SystemFailure::DiskFull:
        return QCoreApplication::translate("ui::SaveFailure", "el disco está lleno");
    case SystemFailure::TooLarge:
        return QCoreApplication::translate("ui::SaveFailure", "el archivo es demasiado grande");
    case SystemFailure::InUse:
        return QCoreApplication::translate("ui::SaveFailure", "el archivo está en uso");
    case SystemFailure::Locked:
        return QCoreApplication::translate("ui::SaveFailure", "otro programa tiene el archivo bloqueado");
    case SystemFailure::DiskError:
        return QCoreApplication::translate("ui::SaveFailure", "error de lectura o escritura en el disco");
    case SystemFailure::LinkLoop:
        return QCoreApplication::translate("ui::SaveFailure", "la ruta tiene demasiados enlaces simbólicos");
    case SystemFailure::NameTooLong:
        return QCoreApplication::translate("ui::SaveFailure",
                                           "el nombre o la ruta del archivo es demasiado largo");
    case SystemFailure::NetworkGone:
        return QCoreApplication::translate("ui::SaveFailure", "el archivo de red ya no está disponible");
    case SystemFailure::NotSupported:
        return QCoreApplication::translate("ui::SaveFailure",
                                           "el sistema de archivos no admite esta operación");
    case SystemFailure::Interrupted:
        return QCoreApplication::translate("ui::SaveFailure", "la operación fue interrumpida");
    default:
        return text::SystemErrorText(error);
    }
}

namespace {

QString WhatToDo(std::error_code error, const std::filesystem::path& path) {
    switch (text::FailureOf(error)) {
    case text::SystemFailure::NoPermission: {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && info.st_uid != ::geteuid())
            return QCoreApplication::translate(
                "ui::SaveFailure",
                "El archivo es de otro usuario: pídale permiso para modificarlo, o copie el "
                "archivo a su carpeta personal y guarde la etiqueta en la copia.");
        return QCoreApplication::translate(
            "ui::SaveFailure", "Quite la protección contra escritura del archivo (en sus propiedades, "
                               "«Permisos») y vuelva a intentarlo.");
    }
    case text::SystemFailure::ReadOnly:
        return QCoreApplication::translate(
            "ui::SaveFailure",
            "Si es una tarjeta o una memoria con el seguro contra escritura puesto, quítelo y "
            "vuelva a intentarlo; si no, copie el archivo a un disco en el que se pueda "
            "escribir y guarde la etiqueta allí.");
    default:
        return QString();
    }
}

QString WhatTheFileHolds(tag::LeftInFile left, const std::filesystem::path& path) {
    switch (left) {
    case tag::LeftInFile::AsItWas:
        return QString();
    case tag::LeftInFile::NewTrailer:
        return QCoreApplication::translate(
            "ui::SaveFailure", "Tampoco se pudo dejar el archivo como estaba: ya tiene la etiqueta nueva, "
                               "aunque puede que no haya llegado a escribirse en el disco.");
    case tag::LeftInFile::Unknown:
        break;
    }
    const std::optional<tag::TagRecord> now = tag::ReadTrailer(path);
    if (!now)
        return QCoreApplication::translate(
            "ui::SaveFailure", "Tampoco se pudo dejar el archivo como estaba: ahora no termina en ninguna "
                               "etiqueta.");
    const std::u16string_view title = tag::ShownField(now->Title);
    return QCoreApplication::translate(
               "ui::SaveFailure",
               "Tampoco se pudo dejar el archivo como estaba: ahora termina en una etiqueta que "
               "no es ni la anterior ni la nueva, con el título «%1».")
        .arg(text::Isolated(QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size()))));
}

} // namespace

QString SaveFailureFollowUp(const tag::SaveResult& saved, const std::filesystem::path& path) {
    QStringList sentences{WhatToDo(saved.error, path), WhatTheFileHolds(saved.left, path)};
    sentences.removeAll(QString());
    return sentences.join(QLatin1Char(' '));
}

} // namespace ui
