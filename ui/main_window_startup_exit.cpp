// frmMP3Player, start-up and exit: Form_Load, Form_Unload (the close question) and the menu.

#include "ui/main_window.h"

#include "tag/genres.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/drive_list.h"

#include <QCloseEvent>
#include <QComboBox>

void frmMP3Player::Form_Load() {
    // The home folder stands in for the start-up drive and its top folder.
    Drive1->setCurrentIndex(0);
    Dir1->Open(Drive1->CurrentTop());

    for (const std::u16string_view name : tag::BuiltInGenreNames())
        state.GenreNames.append(QString::fromStdU16String(std::u16string(name)));
    // In the order a sorted list control keeps them.
    for (const std::u16string& name : tag::SortedGenreNames(tag::BuiltInGenreNames()))
        Combo1->addItem(QString::fromStdU16String(name));
    Combo1->setCurrentIndex(-1);
}

bool frmMP3Player::Form_Unload() {
    return seams.dialogs->AskYesNo(this, tr("Salir"),
                                   tr("¿Está seguro de finalizar el reproductor de MP3.?"));
}

void frmMP3Player::closeEvent(QCloseEvent* event) {
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
    seams.endProgram();
}

void frmMP3Player::MnuAcercade_Click() {
    seams.dialogs->ShowAbout(this);
}

void frmMP3Player::MnuSalir_Click() {
    close();
}
