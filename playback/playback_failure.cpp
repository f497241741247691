#include "playback/playback_failure.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

namespace playback {
namespace {

QString ReasonFor(QMediaPlayer::Error error) {
    switch (error) {
    case QMediaPlayer::ResourceError:
        return QStringLiteral("El archivo no existe, no se puede leer o está dañado.");
    case QMediaPlayer::FormatError:
        return QStringLiteral("El archivo no es un MP3 válido o su formato no es compatible.");
    case QMediaPlayer::AccessDeniedError:
        return QStringLiteral("No tiene permiso para leer el archivo.");
    case QMediaPlayer::NetworkError:
        return QStringLiteral("No se puede acceder a la ubicación del archivo.");
    case QMediaPlayer::NoError:
        break;
    }
    return QStringLiteral("El reproductor no puede abrir el archivo.");
}

} // namespace

QString FailureText(const std::filesystem::path& path, QMediaPlayer::Error error) {
    // decodeName keeps a name that is not valid UTF-8 readable instead of dropping it.
    return QStringLiteral("No se puede reproducir el archivo:\n%1\n\n%2")
        .arg(QFile::decodeName(QByteArray::fromStdString(path.native())), ReasonFor(error));
}

void ShowFailureBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Reproductor MP3"), text, QMessageBox::NoButton,
                    parent);
    box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace playback
