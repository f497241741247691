// frmMP3Player: what screen readers announce for the controls whose caption does not say it.

#include "ui/browser/directory_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "ui/main_window.h"

#include "player/player_component.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

void Describe(QWidget* control, const QString& name, const QString& description) {
    if (!name.isEmpty())
        control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

} // namespace

// The tag boxes are named by their caption labels (their buddies), the buttons by their
// captions, lbTotalTime and lbElapsedTime by their captions followed by the time they show.
void frmMP3Player::SetAccessibleNames() {
    // Announced as "Unidad" with the chosen place as its value (ui/pick_list_accessible.h).
    Describe(Drive1, tr("Unidad"),
             tr("El lugar que se recorre: la carpeta personal, el sistema de archivos u otro disco"));
    Drive1->view()->setAccessibleName(tr("Unidades"));
    Describe(Dir1, tr("Carpetas"),
             tr("La ruta de la carpeta abierta y sus subcarpetas; Intro o doble clic abre una carpeta"));
    Describe(File1, tr("Archivos MP3"),
             tr("Los archivos MP3 de la carpeta abierta; al elegir uno se muestra su etiqueta"));
    Describe(CmdOpen, QString(),
             tr("Abre el archivo elegido en el reproductor, o lo cierra si ya está abierto"));
    Describe(MediaPlayer1, tr("Reproductor"),
             tr("Reproducir o pausar, detener, posición, volumen y silencio del archivo abierto"));

    // Announced as "Género" with the chosen genre as its value, as Drive1 (ui/pick_list_accessible.h).
    Combo1->setAccessibleName(tr("Género"));
    Combo1->view()->setAccessibleName(tr("Géneros"));
    Describe(txtGenreCode, tr("Código de género"),
             tr("El número del género en la etiqueta; 0 si no tiene género"));
    Describe(CmdWriteTag, QString(), tr("Escribe la etiqueta en el archivo elegido"));
}
