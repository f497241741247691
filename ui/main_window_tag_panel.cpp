// frmMP3Player, the tag panel: ClearTagFields, File1_Click and ShowChosenFile (load), CmdWriteTag_Click
// and CmdWriteTag_Saved (save), CheckChosenStillListed (the chosen file deleted or renamed). The file
// is read and saved off the window's thread (ui/off_thread.h).

#include "ui/main_window.h"

#include "tag/genres.h"
#include "tag/mp3_format.h"
#include "tag/trailer.h"
#include "text/outside_text.h"
#include "ui/browser/compose_selected_path.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/file_list.h"
#include "ui/off_thread.h"
#include "ui/tag_panel/id3v2_notice.h"
#include "ui/tag_panel/save_failure_text.h"
#include "ui/tag_panel/tag_field_hints.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>

namespace {

// How long the window waits for the disk before it says so: a disk that answers within it shows
// the tag, or the save's outcome, as if nothing had run elsewhere.
constexpr std::chrono::milliseconds DiskPatience{80};

// The title of the boxes that say why a save did not happen.
QString SaveFailureTitle() {
    return QStringLiteral("MP3 Tag Error");
}

QString FieldText(std::u16string_view field) {
    const std::u16string_view shown = tag::ShownField(field);
    return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
}

// Label8's status and, for its tooltip and screen readers, what more there is to know.
void ShowStatus(QLabel* label, const QString& status, const QString& notice) {
    label->setText(status);
    label->setToolTip(text::RichText(notice));
    label->setAccessibleDescription(notice); // else screen readers would read the tooltip's markup
}

} // namespace

void frmMP3Player::ClearTagFields() {
    Label8->setText(QString());
    for (QLineEdit* box : {txtTitle, txtArtist, txtAlbum, txtYear, txtComment, txtGenreCode})
        box->setText(QString());
    Combo1->setCurrentIndex(-1);
}

void frmMP3Player::File1_Click() {
    ClearTagFields();
    state.CurrentPath = ui::ComposeSelectedPath(Dir1->NativePath(), File1->NativeFileName());
    chosen.reset();
    chosenLost = false;
    tagHints->MatchFile(std::nullopt);
    const std::uint64_t ticket = ++readTicket;
    auto read = ui::RunOffThread(
        this, DiskPatience, [path = state.CurrentPath] { return ui::ReadChosenFile(path); },
        [this, ticket](ui::ChosenFile file) {
            if (ticket != readTicket)
                return; // the user chose another file meanwhile
            reading = false;
            ShowChosenFile(std::move(file));
        });
    if (read.result) {
        reading = false;
        ShowChosenFile(std::move(*read.result));
        return;
    }
    reading = true;
    HoldDiskButtons();
    ShowStatus(Label8, QStringLiteral("Esperando al disco…"),
               QStringLiteral("El disco todavía no ha respondido. La etiqueta de «%1» aparecerá en cuanto "
                              "se pueda leer.")
                   .arg(text::Isolated(text::DisplayText(state.CurrentPath.filename()))));
}

void frmMP3Player::ShowChosenFile(ui::ChosenFile file) {
    chosen = std::move(file);
    HoldDiskButtons();
    const std::optional<tag::TagRecord>& record = chosen->trailer;
    // Most players show a file's ID3v2 tag instead of this one: the user is told before editing.
    const QString notice = ui::Id3v2Notice(chosen->id3v2);
    ShowStatus(Label8, record ? QString() : QStringLiteral("No tag"), notice);
    if (chosen->path.parent_path() == File1->NativePath())
        File1->SetFileHint(chosen->path.filename(), notice);
    if (!record) {
        tagHints->MatchFile(record);
        return;
    }
    txtTitle->setText(FieldText(record->Title));
    txtArtist->setText(FieldText(record->Artist));
    txtAlbum->setText(FieldText(record->Album));
    txtYear->setText(FieldText(record->Year));
    // An ID3v1.1 comment is the characters before its track number, blank-padded like any field.
    const std::u16string_view comment(record->Comment);
    txtComment->setText(
        FieldText(tag::TrackNumber(*record) ? comment.substr(0, tag::TrackCommentWidth) : comment));

    txtGenreCode->setText(QString::number(record->Genre));
    const int position = tag::GenrePositionFor(txtGenreCode->text().toInt());
    // A code the list has no place for selects nothing.
    if (position >= 0 && position < Combo1->count())
        Combo1->setCurrentIndex(position);
    // setText leaves the cursor at the end: a field longer than its box would show only its end.
    for (QLineEdit* box : {txtTitle, txtArtist, txtAlbum, txtYear, txtComment, txtGenreCode})
        box->setCursorPosition(0);
    tagHints->MatchFile(record);
}

void frmMP3Player::CmdWriteTag_Click() {
    if (saving || reading)
        return; // held: a click that reached the button before it was disabled
    if (state.PlayerOpen) {
        seams.dialogs->ShowCritical(this, SaveFailureTitle(),
                                    QStringLiteral("No puedes guardar en un archivo ya abierto."));
        return;
    }
    const bool selected = !File1->NativeFileName().empty();
    // A chosen file the list lost (deleted or renamed) is still the one the save is meant for.
    const bool lost = !selected && chosen && chosenLost;
    state.CurrentPath =
        lost ? chosen->path : ui::ComposeSelectedPath(Dir1->NativePath(), File1->NativeFileName());
    // With no file selected the composed path names the folder itself.
    if (!selected && !lost) {
        ShowSaveFailure(state.CurrentPath, QStringLiteral("no hay ningún archivo seleccionado"));
        return;
    }
    tag::TagRecord record;
    record.Id.assign(tag::TrailerMarker.begin(), tag::TrailerMarker.end());
    record.Title = txtTitle->text().toStdU16String();
    record.Artist = txtArtist->text().toStdU16String();
    record.Album = txtAlbum->text().toStdU16String();
    record.Year = txtYear->text().toStdU16String();
    record.Comment = txtComment->text().toStdU16String();
    record.Genre = tag::GenreCodeFor(Combo1->currentIndex());
    // Only what the user changed is written: every other field keeps its bytes, and the genre byte
    // (even one the list cannot show, 35 to 255) stays until the user picks a genre.
    tag::TrailerEdit edit{std::nullopt, tagHints->Changed()};
    if (chosen && chosen->path == state.CurrentPath)
        edit.file = chosen->identity;

    // What a failed save left in the file is found out beside the save, off the window's thread.
    struct Saved {
        tag::SaveResult result;
        QString followUp;
    };
    auto write = [path = state.CurrentPath, record, edit] {
        Saved saved{tag::WriteTrailer(path, record, edit), QString()};
        if (saved.result.error)
            saved.followUp = ui::SaveFailureFollowUp(saved.result, path);
        return saved;
    };
    saving = true;
    auto run = ui::RunOffThread(this, DiskPatience, std::move(write),
                                [this, path = state.CurrentPath](const Saved& saved) {
                                    CmdWriteTag_Saved(path, saved.result, saved.followUp);
                                });
    save = QFuture<void>(run.running);
    if (run.result) {
        CmdWriteTag_Saved(state.CurrentPath, run.result->result, run.result->followUp);
        return;
    }
    HoldDiskButtons();
}

void frmMP3Player::CmdWriteTag_Saved(const std::filesystem::path& path, const tag::SaveResult& saved,
                                     const QString& followUp) {
    saving = false;
    HoldDiskButtons();
    PlayAfterSave();
    // The panel may show another file by now: only the saved one's boxes are matched to it.
    const bool shown = chosen && chosen->path == path && !reading;
    if (saved.error) {
        ShowSaveFailure(path, ui::SaveFailureReason(saved.error), followUp);
        // The boxes agree with the file only when it kept the new trailer.
        if (saved.left != tag::LeftInFile::NewTrailer)
            return;
    }
    if (!shown)
        return;
    // The boxes now agree with the file; what the save kept (a track) comes with what it wrote.
    chosen->trailer = saved.written;
    tagHints->MatchFile(saved.written);
}

void frmMP3Player::HoldDiskButtons() {
    CmdWriteTag->setEnabled(!reading && !saving);
    // The player opens no file while it is being written.
    CmdOpen->setEnabled(!saving);
}

void frmMP3Player::ShowSaveFailure(const std::filesystem::path& path, const QString& reason,
                                   const QString& more) {
    QString message = QStringLiteral("No se pudo guardar el tag en «%1»: %2.")
                          .arg(text::Isolated(text::DisplayText(path)), reason);
    if (!more.isEmpty())
        message += QLatin1Char(' ') + more;
    seams.dialogs->ShowCritical(this, SaveFailureTitle(), message);
}

void frmMP3Player::CheckChosenStillListed() {
    if (!chosen || chosen->path.parent_path() != Dir1->NativePath())
        return;
    const std::vector<ui::ListedName>& listed = Dir1->Mp3Files();
    const bool lost = std::none_of(listed.begin(), listed.end(), [&](const ui::ListedName& entry) {
        return entry.name == chosen->path.filename();
    });
    if (lost == chosenLost)
        return;
    chosenLost = lost;
    if (!lost) {
        ShowStatus(Label8, chosen->trailer ? QString() : QStringLiteral("No tag"),
                   ui::Id3v2Notice(chosen->id3v2));
        return;
    }
    // The boxes keep what the user may have typed; a save then says the file is gone.
    const QString notice =
        QStringLiteral("«%1» ya no está en la carpeta: se ha borrado o se le ha cambiado el nombre. Los "
                       "cuadros siguen mostrando su etiqueta, pero «Guardar Tag» no la escribirá en "
                       "ningún otro archivo.")
            .arg(text::Isolated(text::DisplayText(chosen->path.filename())));
    ShowStatus(Label8, QStringLiteral("El archivo ya no está"), notice);
}
