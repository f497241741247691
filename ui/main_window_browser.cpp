// frmMP3Player, the file browser: AddMountedPlaces, Drive1_Change, Dir1_Change, Dir1_OpenFailed and
// Dir1_Gone.

#include "ui/main_window.h"

#include "text/outside_text.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "ui/browser/folder_failure_text.h"
#include "ui/browser/system_places.h"
#include "ui/off_thread.h"

#include <chrono>

void frmMP3Player::AddMountedPlaces() {
    // Each volume is asked about itself, and one on a stalled disk answers only when it does: the
    // window comes up with the home folder and "/", and the others join them as they are known.
    ui::RunOffThread(this, std::chrono::milliseconds(0), &ui::MountedPlaces,
                     [this](std::vector<ui::Place> places) { Drive1->AddPlaces(std::move(places)); });
}

void frmMP3Player::Drive1_Change() {
    // The place's last folder may have gone since; its top folder is then the way in.
    Dir1->Open(Drive1->CurrentFolder(), [this, top = Drive1->CurrentTop()](std::error_code error) {
        if (!error)
            return;
        Dir1->Open(top, [this](std::error_code topError) {
            if (topError)
                seams.dialogs->ShowCritical(this, tr("No hay disco en la unidad"),
                                            tr("El dispositivo aún no está preparado."));
        });
    });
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

void frmMP3Player::Dir1_Gone(const std::filesystem::path& folder) {
    // The lists move up from the folder that holds the chosen file: the file is gone with it.
    if (!chosen || chosen->path.parent_path() != folder || chosenLost)
        return;
    chosenLost = true;
    ShowChosenStatus();
}
