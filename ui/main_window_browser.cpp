// frmMP3Player, the file browser: Drive1_Change, Dir1_Change and Dir1_OpenFailed.

#include "ui/main_window.h"

#include "text/outside_text.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "ui/browser/folder_failure_text.h"

void frmMP3Player::Drive1_Change() {
    // The place's last folder may have gone since; its top folder is then the way in.
    if (Dir1->SetNativePath(Drive1->CurrentFolder()) || Dir1->SetNativePath(Drive1->CurrentTop()))
        return;
    seams.dialogs->ShowCritical(this, tr("No hay disco en la unidad"),
                                tr("El dispositivo aún no está preparado."));
}

void frmMP3Player::Dir1_Change() {
    // The file list takes its files from the directory list's own read of the folder.
    File1->SetFolder(Dir1->NativePath(), Dir1->Mp3Files());
    Drive1->RememberFolder(Dir1->NativePath());
    CheckChosenStillListed();
}

void frmMP3Player::Dir1_OpenFailed(const std::filesystem::path& folder, std::error_code error) {
    seams.dialogs->ShowCritical(
        this, tr("Carpeta no disponible"),
        tr("No se puede abrir la carpeta «%1»: %2.")
            .arg(text::Isolated(text::DisplayText(folder)), ui::FolderFailureReason(error)));
}
