// frmMP3Player, the tag panel: ClearTagFields, File1_Click and ShowChosenFile (load),
// MnuFillFromId3v2_Click (the boxes filled from the file's ID3v2 tag), CmdWriteTag_Click
// and CmdWriteTag_Saved (save), CheckChosenStillListed (the chosen file deleted or renamed). The file
// is read and saved off the window's thread (ui/off_thread.h).

#include "ui/main_window.h"

#include "tag/genres.h"
#include "tag/mp3_format.h"
#include "tag/trailer.h"
#include "text/outside_text.h"
#include "text/tag_field_text.h"
#include "ui/browser/compose_selected_path.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/file_list.h"
#include "ui/off_thread.h"
#include "ui/tag_panel/id3v2_notice.h"
#include "ui/tag_panel/save_failure_text.h"
#include "ui/tag_panel/tag_field_hints.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

// How long the window waits for the disk before it says so: a disk that answers within it shows
// the tag, or the save's outcome, as if nothing had run elsewhere.
constexpr std::chrono::milliseconds DiskPatience{80};

// The title of the boxes that say why a save did not happen.
QString SaveFailureTitle() {
    return frmMP3Player::tr("MP3 Tag Error");
}

// At most this many reads of chosen files run at a time, so that clicks on a slow disk, or on files
// whose tags take long to read, never pile reads up on the pool.
constexpr int MostReadsRunning = 2;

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
    MnuFillFromId3v2->setEnabled(false);
    tagHints->MatchFile(std::nullopt);
    ++readTicket;
    reading = true;
    if (readsRunning < MostReadsRunning) {
        StartChosenRead(state.CurrentPath);
        return;
    }
    // The latest click waits for one of the reads before it; any click before it is forgotten.
    queuedRead = state.CurrentPath;
    HoldDiskButtons();
    ShowChosenStatus();
}

void frmMP3Player::StartChosenRead(const std::filesystem::path& path) {
    queuedRead.reset();
    ++readsRunning;
    auto read = ui::RunOffThread(
        this, DiskPatience, [path] { return ui::ReadChosenFile(path); },
        [this, ticket = readTicket](ui::ChosenFile file) { ChosenRead(ticket, std::move(file)); });
    if (read.result) {
        ChosenRead(readTicket, std::move(*read.result));
        return;
    }
    HoldDiskButtons();
    ShowChosenStatus();
}

void frmMP3Player::ChosenRead(std::uint64_t ticket, ui::ChosenFile file) {
    --readsRunning;
    if (ticket != readTicket) { // the user chose another file meanwhile
        if (queuedRead)
            StartChosenRead(*queuedRead);
        return;
    }
    reading = false;
    ShowChosenFile(std::move(file));
}

void frmMP3Player::ShowChosenFile(ui::ChosenFile file) {
    chosen = std::move(file);
    HoldDiskButtons();
    MnuFillFromId3v2->setEnabled(chosen->id3v2.has_value());
    const std::optional<tag::TagRecord>& record = chosen->trailer;
    // Most players show a file's ID3v2 tag instead of this one: the user is told before editing.
    ShowChosenStatus();
    if (chosen->path.parent_path() == File1->NativePath())
        File1->SetFileHint(chosen->path.filename(), ui::Id3v2Notice(chosen->id3v2));
    if (!record) {
        tagHints->MatchFile(record);
        return;
    }
    txtTitle->setText(text::FieldText(record->Title));
    txtArtist->setText(text::FieldText(record->Artist));
    txtAlbum->setText(text::FieldText(record->Album));
    txtYear->setText(text::FieldText(record->Year));
    // An ID3v1.1 comment is the characters before its track number, blank-padded like any field.
    const std::u16string_view comment(record->Comment);
    txtComment->setText(
        text::FieldText(tag::TrackNumber(*record) ? comment.substr(0, tag::TrackCommentWidth) : comment));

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

void frmMP3Player::BuildFillFromId3v2() {
    MnuFillFromId3v2 = new QAction(tr("Rellenar con la etiqueta ID3v2"), this);
    MnuFillFromId3v2->setObjectName(QStringLiteral("MnuFillFromId3v2"));
    MnuFillFromId3v2->setEnabled(false);
    connect(MnuFillFromId3v2, &QAction::triggered, this, &frmMP3Player::MnuFillFromId3v2_Click);
    QWidget* const controls[] = {File1,   txtTitle,   txtArtist,    txtAlbum,
                                 txtYear, txtComment, txtGenreCode, Combo1};
    for (QWidget* control : controls) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint& at) { ShowFillMenu(control, at); });
        // The Menu key opens the menu as a right click does; Shift+F10 too, as elsewhere on the desktop.
        auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), control);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, control] {
            const auto* list = qobject_cast<const QAbstractItemView*>(control);
            const QPoint at =
                list ? list->visualRect(list->currentIndex()).center() : control->rect().center();
            ShowFillMenu(control, at);
        });
    }
}

void frmMP3Player::ShowFillMenu(QWidget* control, const QPoint& at) {
    // A box keeps its own editing menu, with the fill below it.
    auto* box = qobject_cast<QLineEdit*>(control);
    QMenu* menu = box ? box->createStandardContextMenu() : new QMenu(control);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (box)
        menu->addSeparator();
    menu->addAction(MnuFillFromId3v2);
    const auto* list = qobject_cast<const QAbstractScrollArea*>(control);
    menu->popup((list ? list->viewport() : control)->mapToGlobal(at));
}

void frmMP3Player::MnuFillFromId3v2_Click() {
    if (!chosen || !chosen->id3v2 || reading)
        return;
    const modules::Id3v2Fields& tag = chosen->id3v2->fields;
    const QString source = tr("Rellenado con la etiqueta ID3v2.%1 del archivo; se escribirá al pulsar "
                              "«Guardar Tag»")
                               .arg(chosen->id3v2->version);
    std::vector<QLineEdit*> filled;
    const std::pair<QLineEdit*, const QString&> boxes[] = {{txtTitle, tag.title},
                                                           {txtArtist, tag.artist},
                                                           {txtAlbum, tag.album},
                                                           {txtYear, tag.year},
                                                           {txtComment, tag.comment}};
    for (const auto& [box, value] : boxes) {
        if (value.isEmpty())
            continue;
        // A box holds one line: a comment's line breaks become blanks.
        QString line = value;
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        box->setText(line);
        box->setCursorPosition(0);
        filled.push_back(box);
    }
    QString genreNote;
    if (!tag.genre.isEmpty()) {
        const int position = Combo1->findText(tag.genre, Qt::MatchFixedString);
        if (position >= 0) {
            Combo1->setCurrentIndex(position);
            genreNote = source;
        } else {
            genreNote = tr("La etiqueta ID3v2 nombra el género «%1», que esta lista no tiene: el género "
                           "se queda como estaba")
                            .arg(text::Isolated(tag.genre));
        }
    }
    tagHints->NoteFilled(filled, source, genreNote);
}

void frmMP3Player::CmdWriteTag_Click() {
    if (saving || reading)
        return; // held: a click that reached the button before it was disabled
    if (state.PlayerOpen) {
        seams.dialogs->ShowCritical(this, SaveFailureTitle(),
                                    tr("No puedes guardar en un archivo ya abierto."));
        return;
    }
    const bool selected = !File1->NativeFileName().empty();
    // A chosen file the list lost (deleted or renamed) is still the one the save is meant for.
    const bool lost = !selected && chosen && chosenLost;
    state.CurrentPath =
        lost ? chosen->path : ui::ComposeSelectedPath(Dir1->NativePath(), File1->NativeFileName());
    // With no file selected the composed path names the folder itself.
    if (!selected && !lost) {
        ShowSaveFailure(state.CurrentPath, tr("no hay ningún archivo seleccionado"));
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
    QString message =
        tr("No se pudo guardar el tag en «%1»: %2.").arg(text::Isolated(text::DisplayText(path)), reason);
    if (!more.isEmpty())
        message += QLatin1Char(' ') + more;
    seams.dialogs->ShowCritical(this, SaveFailureTitle(), message);
}

void frmMP3Player::CheckChosenStillListed() {
    if (!chosen || chosen->path.parent_path() != Dir1->NativePath())
        return;
    const ui::SharedNames listed = Dir1->Mp3Files();
    // Compared as bytes: a path's own comparison walks its parts, 100,000 times over in a large folder.
    const std::filesystem::path name = chosen->path.filename();
    const bool lost = std::none_of(listed->begin(), listed->end(), [&](const ui::ListedName& entry) {
        return entry.name.native() == name.native();
    });
    if (lost == chosenLost)
        return;
    chosenLost = lost;
    ShowChosenStatus();
}

void frmMP3Player::ShowChosenStatus() {
    if (reading) {
        ShowStatus(Label8, tr("Esperando al disco…"),
                   tr("El disco todavía no ha respondido. La etiqueta de «%1» aparecerá en "
                      "cuanto se pueda leer.")
                       .arg(text::Isolated(text::DisplayText(state.CurrentPath.filename()))));
        return;
    }
    if (Dir1->Waiting()) {
        ShowStatus(Label8, tr("Esperando al disco…"),
                   tr("El disco todavía no ha respondido. La carpeta aparecerá en las listas "
                      "en cuanto se pueda leer."));
        return;
    }
    if (!chosen) {
        ShowStatus(Label8, QString(), QString());
        return;
    }
    if (chosenLost) {
        // The boxes keep what the user may have typed; a save then says the file is gone.
        ShowStatus(Label8, tr("El archivo ya no está"),
                   tr("«%1» ya no está en la carpeta: se ha borrado o se le ha cambiado el "
                      "nombre. Los cuadros siguen mostrando su etiqueta, pero «Guardar Tag» no "
                      "la escribirá en ningún otro archivo.")
                       .arg(text::Isolated(text::DisplayText(chosen->path.filename()))));
        return;
    }
    ShowStatus(Label8, chosen->trailer ? QString() : tr("No tag"), ui::Id3v2Notice(chosen->id3v2));
}
