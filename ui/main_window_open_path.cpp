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
#include "ui/off_thread.h"
#include "ui/player_panel/playback_panel.h"
#include "ui/tag_panel/tag_field_hints.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalBlocker>
#include <QUrl>

#include <chrono>

#include <fcntl.h>

namespace fs = std::filesystem;

namespace {

// Whether the file can be opened for reading, without blocking the window; closed at once.
std::error_code CheckReadable(const fs::path& file) {
    std::error_code error;
    struct stat info {};
    tag::OpenRegular(file, O_RDONLY, error, info);
    return error;
}

// How long a drop waits for its disk on the window's thread: one that answers within it is shown
// before the drop returns.
constexpr std::chrono::milliseconds DropPatience{30};

} // namespace

void frmMP3Player::ShowHandedPath(const std::string& argument, HandedPath how) {
    if (argument.empty())
        return; // a launcher's empty field code: nothing was given
    const std::optional<fs::path> path = ui::PathFromArgument(argument);
    if (!path) {
        ShowPathFailureLater(QString::fromUtf8(argument), tr("no es un archivo de este equipo"));
        return;
    }
    std::error_code error;
    const fs::file_status status = fs::status(*path, error);
    if (error) {
        ShowPathFailureLater(text::DisplayText(*path), ui::OutsidePathFailureReason(error));
        return;
    }
    // Only a file takes the panel's boxes; a folder leaves them as they are.
    const bool isFile = ui::IsMp3File(*path, status);
    if (isFile && !MayDiscardTagEdits(*path))
        return;
    ShowPath(*path, status,
             [this, shownPath = *path,
              play = isFile && how == HandedPath::Play](const std::optional<QString>& problem) {
                 if (problem)
                     ShowPathFailureLater(text::DisplayText(shownPath), *problem);
                 else if (play)
                     playbackPanel->OpenAndPlayCurrentPath();
             });
}

std::optional<QString> frmMP3Player::OpenRemoteUri(const QString& uri) {
    const std::optional<fs::path> path = ui::PathFromUrl(QUrl(uri));
    if (!path)
        return tr("No es un archivo de este equipo");
    std::error_code error;
    const fs::file_status status = fs::status(*path, error);
    if (error)
        return tr("No se puede abrir: %1").arg(ui::OutsidePathFailureReason(error));
    if (!ui::IsMp3File(*path, status))
        return tr("No es un archivo MP3");
    QMetaObject::invokeMethod(
        this, [this, argument = uri.toStdString()] { ShowHandedPath(argument, HandedPath::Play); },
        Qt::QueuedConnection);
    return std::nullopt;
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
    auto checked = ui::RunOffThread(
        this, DropPatience,
        [candidates = ui::DropCandidates(dropped)] { return ui::FirstShowable(candidates); },
        [this](const ui::DroppedItem& item) { ShowDropped(item); });
    if (checked.result)
        ShowDropped(*checked.result);
}

void frmMP3Player::ShowDropped(const ui::DroppedItem& item) {
    if (item.path.empty())
        return;
    if (item.error) {
        ShowPathFailureLater(text::DisplayText(item.path), ui::OutsidePathFailureReason(item.error));
        return;
    }
    ShowPath(item.path, item.status, [this, shownPath = item.path](const std::optional<QString>& problem) {
        if (problem)
            ShowPathFailureLater(text::DisplayText(shownPath), *problem);
    });
}

void frmMP3Player::ShowPath(const fs::path& path, const fs::file_status& status, PathShown shown) {
    const bool isFolder = fs::is_directory(status);
    if (!isFolder && !ui::IsMp3File(path, status))
        return shown(tr("no es un archivo MP3 ni una carpeta"));
    if (!isFolder) {
        if (const std::error_code unreadable = CheckReadable(path))
            return shown(ui::OutsidePathFailureReason(unreadable));
    }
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
// the box comes over the window once it is shown.
void frmMP3Player::ShowPathFailureLater(const QString& shownPath, const QString& reason) {
    QMetaObject::invokeMethod(
        this,
        [this, text = tr("No se puede mostrar «%1»: %2.").arg(text::Isolated(shownPath), reason)] {
            seams.dialogs->ShowCritical(this, tr("Ruta no disponible"), text);
        },
        Qt::QueuedConnection);
}
