// frmMP3Player, start-up and exit: Form_Load, Form_Unload (the close question) and the menu.

#include "ui/main_window.h"

#include "tag/genres.h"
#include "ui/directory_list.h"
#include "ui/drive_list.h"

#include <QCloseEvent>
#include <QComboBox>

#include <algorithm>

void frmMP3Player::Form_Load() {
    // The home folder stands in for the start-up drive and its top folder.
    Drive1->setCurrentIndex(0);
    Dir1->setNativePath(Drive1->currentTop());

    for (const std::u16string_view name : tag::BuiltInGenreNames())
        state_.GenreNames.append(QString::fromStdU16String(std::u16string(name)));
    // Added in built-in order, each at its sorted place, as a sorted list control keeps them.
    for (const QString& name : std::as_const(state_.GenreNames)) {
        int at = 0;
        while (at < Combo1->count() &&
               !tag::GenreNameLess(name.toStdU16String(), Combo1->itemText(at).toStdU16String()))
            ++at;
        Combo1->insertItem(at, name);
    }
    Combo1->setCurrentIndex(-1);
}

bool frmMP3Player::Form_Unload() {
    return seams_.dialogs->AskYesNo(this, QStringLiteral("Salir"),
                                    QStringLiteral("¿Está seguro de finalizar el reproductor de MP3.?"));
}

void frmMP3Player::closeEvent(QCloseEvent* event) {
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
    seams_.endProgram();
}

void frmMP3Player::MnuAcercade_Click() {
    seams_.dialogs->ShowAbout(this);
}

void frmMP3Player::MnuSalir_Click() {
    close();
}
