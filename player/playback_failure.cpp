/*
 * Turns a failure to play a file into the Spanish message shown to the user. An error from the
 * system passes through FailureReasonFor, which sorts it into a FailureReason; a reason already
 * known can go straight to FailureText, which joins the path with the sentence from ReasonFor.
 * Nothing is kept between calls: each text is looked up when asked for, so it follows the
 * translators installed at that moment.
 */
#include "player/playback_failure.h"

#include "text/outside_text.h"
#include "text/program_name.h"
#include "text/system_error_text.h"

#include <QCoreApplication>

namespace player {
namespace {

// The switch has no default, so a compiler that checks enum switches can point out a new reason
// that has no sentence yet.
QString ReasonFor(FailureReason reason) {
    switch (reason) {
    case FailureReason::Unreadable:
        return QCoreApplication::translate("player::PlaybackFailure",
                                           "El archivo no existe, no se puede leer o está dañado.");
    case FailureReason::NotPlayable:
        return QCoreApplication::translate("player::PlaybackFailure",
                                           "El archivo no es un MP3 válido o su formato no es compatible.");
    case FailureReason::AccessDenied:
        return QCoreApplication::translate("player::PlaybackFailure",
                                           "No tiene permiso para leer el archivo.");
    case FailureReason::Unreachable:
        return QCoreApplication::translate("player::PlaybackFailure",
                                           "No se puede acceder a la ubicación del archivo.");
    case FailureReason::NotAudio:
        return QCoreApplication::translate("player::PlaybackFailure",
                                           "El archivo no contiene sonido: no es un MP3 válido.");
    case FailureReason::Folder:
        return QCoreApplication::translate("player::PlaybackFailure", "Es una carpeta, no un archivo.");
    case FailureReason::NotAFile:
        return QCoreApplication::translate(
            "player::PlaybackFailure",
            "No es un archivo normal (es una tubería, un dispositivo o un socket).");
    case FailureReason::NoBackEnd:
        return QCoreApplication::translate("player::PlaybackFailure",
                                           "Falta el módulo de reproducción del programa o está dañado. "
                                           "Vuelva a instalar el programa.");
    case FailureReason::NoDecoder:
        // The package name is put in after the lookup, so a translation must keep the %1 marker.
        return QCoreApplication::translate("player::PlaybackFailure",
                                           "No hay ningún decodificador instalado para este formato. "
                                           "Instale el paquete %1.")
            .arg(QStringLiteral(MP3_DECODER_PACKAGE));
    case FailureReason::NoSoundOutput:
        return QCoreApplication::translate(
            "player::PlaybackFailure",
            "No hay ninguna salida de sonido disponible: compruebe que el servidor de "
            "sonido (PulseAudio o PipeWire) está en marcha o que hay un dispositivo de "
            "sonido conectado.");
    // Leaves the switch for the general sentence below, which also serves a value outside the
    // enumeration, so the result is never empty for want of a case.
    case FailureReason::Other:
        break;
    }
    return QCoreApplication::translate("player::PlaybackFailure",
                                       "El reproductor no puede abrir el archivo.");
}

} // namespace

// Yields only five of the reasons; the others concern the back end, decoding or sound output,
// which an error on opening cannot tell.
FailureReason FailureReasonFor(std::error_code openError) {
    switch (text::FailureOf(openError)) {
    case text::SystemFailure::IsAFolder:
        return FailureReason::Folder;
    case text::SystemFailure::NoPermission:
        return FailureReason::AccessDenied;
    case text::SystemFailure::NetworkGone:
        return FailureReason::Unreachable;
    case text::SystemFailure::DeviceGone: // a socket, or a device with nothing behind it
        return FailureReason::NotAFile;
    // A kind added to text::SystemFailure lands here without a compiler warning until it gets its
    // own case.
    default:
        return FailureReason::Unreadable;
    }
}

QString FailureText(const std::filesystem::path& path, FailureReason reason) {
    // Both markers are filled by one arg call, which does not search the inserted text again. With
    // two chained calls, a file named "100%2.mp3" would get the reason inserted into its name.
    return QCoreApplication::translate("player::PlaybackFailure",
                                       "No se puede reproducir el archivo:\n%1\n\n%2")
        .arg(text::Isolated(text::DisplayText(path)), ReasonFor(reason));
}

QString FailureTitle() {
    return text::ProgramName();
}

} // namespace player
