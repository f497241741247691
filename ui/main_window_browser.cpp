// frmMP3Player, the file browser: Drive1_Change and Dir1_Change.

#include "ui/main_window.h"

#include "ui/directory_list.h"
#include "ui/drive_list.h"
#include "ui/file_list.h"

void frmMP3Player::Drive1_Change() {
    // The place's last folder may have gone since; its top folder is then the way in.
    if (Dir1->setNativePath(Drive1->currentFolder()) || Dir1->setNativePath(Drive1->currentTop()))
        return;
    seams_.dialogs->ShowCritical(this, QStringLiteral("No hay disco en la unidad"),
                                 QStringLiteral("El dispositivo aún no está preparado."));
}

void frmMP3Player::Dir1_Change() {
    File1->setNativePath(Dir1->nativePath());
    Drive1->rememberFolder(Dir1->nativePath());
}
