// frmMP3Player, paths handed to the window from outside: ShowHandedPath (the program's argument,
// another start's, a file manager's or the remote control's), Form_DragOver and Form_DragDrop (files and
// folders dropped from a file manager), and ShowPath, which walks the browser to either as the user would.

#include "ui/main_window.h"

#include "remote/mpris_service.h"
#include "tag/file_access.h"
#include "text/outside_text.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "ui/browser/folder_failure_text.h"
#include "ui/browser/folder_listing.h"
#include "ui/browser/outside_path.h"
#include "ui/browser/path_drop_target.h"
#include "ui/dialogs_in_turn.h"
#include "ui/off_thread.h"
#include "ui/player_panel/playback_panel.h"
#include "ui/tag_panel/tag_field_hints.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <utility>

#include <fcntl.h>

namespace fs = std::filesystem;

namespace {

// Whether the file can be opened for reading; closed at once.
std::error_code CheckReadable(const fs::path& file) {
    std::error_code error;
    struct stat info {};
    tag::OpenRegular(file, O_RDONLY, error, info);
    return error;
}

// How long the window waits for a handed path's look at the disk before it goes on without it: on
// a disk that answers, a path given at start-up is shown in the first frame.
constexpr std::chrono::milliseconds HandPatience{80};
// How often a handed path held by a box the window did not open looks again.
constexpr std::chrono::milliseconds ResumeEvery{100};
// How long a drop waits for its disk on the window's thread: one that answers within it is shown
// before the drop returns.
constexpr std::chrono::milliseconds DropPatience{30};

QString NotOfThisMachine() {
    return frmMP3Player::tr("no es un archivo de este equipo");
}

} // namespace

frmMP3Player::CheckedPath frmMP3Player::CheckPath(const fs::path& path) {
    CheckedPath checked;
    checked.status = fs::status(path, checked.error);
    if (!checked.error && ui::IsMp3File(path, checked.status))
        checked.unreadable = CheckReadable(path);
    return checked;
}

frmMP3Player::LookedPath frmMP3Player::Look(std::optional<fs::path> path) {
    LookedPath looked{std::move(path), {}};
    if (looked.path)
        looked.checked = CheckPath(*looked.path);
    return looked;
}

void frmMP3Player::ShowHandedPath(const std::string& argument, HandedPath how) {
    if (argument.empty())
        return; // a launcher's empty field code: nothing was given
    if (HandOverHeld()) {
        waitingHandOver = HandOver{argument, how};
        ResumeHandOver();
        return;
    }
    ++handOverHolds;
    auto look = [argument] {
        return Look(ui::PathFromArgument(argument));
    };
    auto run = ui::RunOffThread(this, HandPatience, std::move(look),
                                [this, argument, how](const LookedPath& looked) {
                                    ShowCheckedPath(argument, looked.path, looked.checked, how);
                                });
    if (run.result)
        ShowCheckedPath(argument, run.result->path, run.result->checked, how);
}

// Holds a hand-over of its own until it ends (EndHandOver).
void frmMP3Player::ShowCheckedPath(const std::string& argument, const std::optional<fs::path>& path,
                                   const CheckedPath& checked, HandedPath how) {
    if (!path) {
        ShowPathFailureLater(QString::fromUtf8(argument), NotOfThisMachine());
        EndHandOver();
        return;
    }
    if (checked.error) {
        ShowPathFailureLater(text::DisplayText(*path), ui::OutsidePathFailureReason(checked.error));
        EndHandOver();
        return;
    }
    // Only a file takes the panel's boxes; a folder leaves them as they are.
    const bool isFile = ui::IsMp3File(*path, checked.status);
    if (isFile && !MayDiscardTagEdits(*path)) {
        // Those handed while the question was up would discard the same edits: the answer holds.
        waitingHandOver.reset();
        EndHandOver();
        return;
    }
    ShowPath(*path, checked,
             [this, shownPath = *path,
              play = isFile && how == HandedPath::Play](const std::optional<QString>& problem) {
                 if (problem)
                     ShowPathFailureLater(text::DisplayText(shownPath), *problem);
                 else if (play)
                     PlayChosen();
                 EndHandOver();
             });
}

bool frmMP3Player::HandOverHeld() const {
    return handOverHolds > 0 || dialogsInTurn->Up() || QApplication::activeModalWidget();
}

void frmMP3Player::EndHandOver() {
    --handOverHolds;
    ResumeHandOver();
}

// On a later turn of the event loop, once nothing holds it: the box that held it has closed.
void frmMP3Player::ResumeHandOver() {
    if (!waitingHandOver || resumeScheduled)
        return;
    resumeScheduled = true;
    QTimer::singleShot(HandOverHeld() ? ResumeEvery : std::chrono::milliseconds(0), this, [this] {
        resumeScheduled = false;
        if (!waitingHandOver)
            return;
        if (HandOverHeld()) {
            ResumeHandOver();
            return;
        }
        const HandOver next = *std::exchange(waitingHandOver, std::nullopt);
        ShowHandedPath(next.argument, next.how);
    });
}

void frmMP3Player::RefuseHandedPath(const QString& argument) {
    if (!HandOverHeld() && !waitingHandOver)
        ShowPathFailureLater(argument, NotOfThisMachine());
}

void frmMP3Player::OpenRemoteUri(const QString& uri,
                                 const std::function<void(const std::optional<QString>&)>& answer) {
    auto look = [uri] {
        return Look(ui::PathFromUrl(QUrl(uri)));
    };
    auto answered = [this, uri, answer](const LookedPath& looked) {
        if (!looked.path)
            return answer(tr("No es un archivo de este equipo"));
        if (looked.checked.error)
            return answer(
                tr("No se puede abrir: %1").arg(ui::OutsidePathFailureReason(looked.checked.error)));
        if (!ui::IsMp3File(*looked.path, looked.checked.status))
            return answer(tr("No es un archivo MP3"));
        answer(std::nullopt);
        if (HandOverHeld()) {
            waitingHandOver = HandOver{uri.toStdString(), HandedPath::Play};
            ResumeHandOver();
            return;
        }
        ++handOverHolds;
        ShowCheckedPath(uri.toStdString(), looked.path, looked.checked, HandedPath::Play);
    };
    // Not waited for: the caller's call waits, the window does not.
    auto run = ui::RunOffThread(this, std::chrono::milliseconds(0), std::move(look), answered);
    if (run.result)
        answered(*run.result);
}

void frmMP3Player::PlayChosen() {
    if (saving) {
        playAfterSave = state.CurrentPath;
        return;
    }
    playAfterSave.reset();
    playbackPanel->OpenAndPlayCurrentPath();
}

// Only if the file still chosen is the one handed: a click on another one meanwhile wins.
void frmMP3Player::PlayAfterSave() {
    if (playAfterSave && *std::exchange(playAfterSave, std::nullopt) == state.CurrentPath)
        playbackPanel->OpenAndPlayCurrentPath();
}

bool frmMP3Player::MayDiscardTagEdits(const fs::path& next) {
    if (!tagHints->HasChanges())
        return true;
    return seams.dialogs->AskYesNo(
        this, tr("Cambios sin guardar"),
        tr("Los cambios de la etiqueta no se han guardado. ¿Desea descartarlos para mostrar «%1»?")
            .arg(text::Isolated(text::DisplayText(next.filename()))));
}

void frmMP3Player::AcceptPathDrops() {
    auto* target = new ui::PathDropTarget([this](const QMimeData& dropped) { return Form_DragOver(dropped); },
                                          [this](const QMimeData& dropped) { Form_DragDrop(dropped); }, this);
    target->Watch(*this);
    // A text box takes dropped text; dropped files are the window's there too.
    for (QLineEdit* box : {txtTitle, txtArtist, txtAlbum, txtYear, txtComment, txtGenreCode})
        target->Watch(*box);
}

bool frmMP3Player::Form_DragOver(const QMimeData& dropped) {
    // While a question or message waits for its answer the window takes nothing. The disk is not
    // asked here: the names decide, and the drop itself is looked at off the window's thread.
    return !QApplication::activeModalWidget() && !ui::DropCandidates(dropped).empty();
}

void frmMP3Player::Form_DragDrop(const QMimeData& dropped) {
    if (QApplication::activeModalWidget())
        return;
    // A drop onto a disk that stalls is shown once the disk answers.
    auto look = [candidates = ui::DropCandidates(dropped)] {
        const ui::DroppedItem item = ui::FirstShowable(candidates);
        LookedPath looked{std::nullopt, {}};
        if (item.path.empty())
            return looked;
        looked.path = item.path;
        looked.checked.status = item.status;
        looked.checked.error = item.error;
        if (!item.error && ui::IsMp3File(item.path, item.status))
            looked.checked.unreadable = CheckReadable(item.path);
        return looked;
    };
    auto run = ui::RunOffThread(this, DropPatience, std::move(look),
                                [this](const LookedPath& looked) { ShowDropped(looked); });
    if (run.result)
        ShowDropped(*run.result);
}

void frmMP3Player::ShowDropped(const LookedPath& looked) {
    if (!looked.path)
        return;
    if (looked.checked.error) {
        ShowPathFailureLater(text::DisplayText(*looked.path),
                             ui::OutsidePathFailureReason(looked.checked.error));
        return;
    }
    ShowPath(*looked.path, looked.checked,
             [this, shownPath = *looked.path](const std::optional<QString>& problem) {
                 if (problem)
                     ShowPathFailureLater(text::DisplayText(shownPath), *problem);
             });
}

void frmMP3Player::ShowPath(const fs::path& path, const CheckedPath& checked, PathShown shown) {
    const bool isFolder = fs::is_directory(checked.status);
    if (!isFolder && !ui::IsMp3File(path, checked.status))
        return shown(tr("no es un archivo MP3 ni una carpeta"));
    if (!isFolder && checked.unreadable)
        return shown(ui::OutsidePathFailureReason(checked.unreadable));
    const fs::path folder = isFolder ? path : path.parent_path();

    // As the user would walk there: the place, then the folder (Dir1_Change lists its files and
    // the place remembers it), then a click on the file. The place's own last folder is skipped.
    // Nothing moves unless the folder opens: the browser then stays where it was.
    const int place = Drive1->currentIndex();
    Drive1->ChoosePlaceHolding(folder);
    Dir1->Open(folder, [this, path, isFolder, place, shown = std::move(shown)](std::error_code unlisted) {
        if (unlisted) {
            const QSignalBlocker blocker(Drive1);
            Drive1->setCurrentIndex(place);
            const QString reason = ui::FolderFailureReason(unlisted);
            return shown(isFolder ? reason : tr("no se puede abrir su carpeta: %1").arg(reason));
        }
        if (isFolder)
            return shown(std::nullopt);
        if (!File1->SelectFile(path.filename())) {
            return shown(ui::IsHidden(path.filename().native())
                             ? tr("es un archivo oculto y la lista de archivos no lo muestra")
                             : tr("la lista de archivos de su carpeta no lo muestra"));
        }
        File1_Click();
        mpris->ChosenFileChanged();
        shown(std::nullopt);
    });
}

// After the handler that found the failure has returned: a drop completes first, and at start-up
// the box comes over the window once it is shown. Handed paths wait for it to close.
void frmMP3Player::ShowPathFailureLater(const QString& shownPath, const QString& reason) {
    ++handOverHolds;
    QMetaObject::invokeMethod(
        this,
        [this, text = tr("No se puede mostrar «%1»: %2.").arg(text::Isolated(shownPath), reason)] {
            seams.dialogs->ShowCritical(this, tr("Ruta no disponible"), text);
            EndHandOver();
        },
        Qt::QueuedConnection);
}
