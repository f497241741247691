// frmMP3Player, the tag panel: ClearTagFields, File1_Click (load), CmdWriteTag_Click (save) and
// CheckChosenStillListed (the chosen file deleted or renamed).

#include "ui/main_window.h"

#include "tag/genres.h"
#include "tag/mp3_format.h"
#include "tag/trailer.h"
#include "text/outside_text.h"
#include "ui/browser/compose_selected_path.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/file_list.h"
#include "ui/tag_panel/id3v2_notice.h"
#include "ui/tag_panel/save_failure_text.h"
#include "ui/tag_panel/tag_field_hints.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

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
    state_.CurrentPath = ui::ComposeSelectedPath(Dir1->nativePath(), File1->nativeFileName());
    std::optional<tag::FileIdentity> identity;
    const std::optional<tag::TagRecord> record = tag::ReadTrailer(state_.CurrentPath, identity);
    chosen_ = ChosenFile{state_.CurrentPath, std::move(identity), record.has_value()};
    // Most players show a file's ID3v2 tag instead of this one: the user is told before editing.
    ShowStatus(Label8, record ? QString() : QStringLiteral("No tag"), ui::Id3v2Notice(state_.CurrentPath));
    if (!record) {
        tagHints_->MatchFile(record);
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
    tagHints_->MatchFile(record);
}

void frmMP3Player::CmdWriteTag_Click() {
    if (state_.PlayerOpen) {
        seams_.dialogs->ShowCritical(this, SaveFailureTitle(),
                                     QStringLiteral("No puedes guardar en un archivo ya abierto."));
        return;
    }
    const bool selected = !File1->nativeFileName().empty();
    // A chosen file the list lost (deleted or renamed) is still the one the save is meant for.
    const bool lost = !selected && chosen_ && chosen_->lost;
    state_.CurrentPath =
        lost ? chosen_->path : ui::ComposeSelectedPath(Dir1->nativePath(), File1->nativeFileName());
    // With no file selected the composed path names the folder itself.
    if (!selected && !lost) {
        ShowSaveFailure(QStringLiteral("no hay ningún archivo seleccionado"));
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
    tag::TrailerEdit edit{std::nullopt, tagHints_->Changed()};
    if (chosen_ && chosen_->path == state_.CurrentPath)
        edit.file = chosen_->identity;
    const tag::SaveResult saved = tag::WriteTrailer(state_.CurrentPath, record, edit);
    if (saved.error) {
        ShowSaveFailure(ui::SaveFailureReason(saved.error),
                        ui::SaveFailureFollowUp(saved, state_.CurrentPath));
        // The boxes agree with the file only when it kept the new trailer.
        if (saved.left != tag::LeftInFile::NewTrailer)
            return;
    }
    // The boxes now agree with the file; its trailer is read back for what the save kept (a track).
    tagHints_->MatchFile(tag::ReadTrailer(state_.CurrentPath));
}

void frmMP3Player::ShowSaveFailure(const QString& reason, const QString& more) {
    QString message = QStringLiteral("No se pudo guardar el tag en «%1»: %2.")
                          .arg(text::Isolated(text::DisplayText(state_.CurrentPath)), reason);
    if (!more.isEmpty())
        message += QLatin1Char(' ') + more;
    seams_.dialogs->ShowCritical(this, SaveFailureTitle(), message);
}

void frmMP3Player::CheckChosenStillListed() {
    if (!chosen_ || chosen_->path.parent_path() != Dir1->nativePath())
        return;
    const std::vector<ui::ListedName>& listed = Dir1->mp3Files();
    const bool lost = std::none_of(listed.begin(), listed.end(), [&](const ui::ListedName& entry) {
        return entry.name == chosen_->path.filename();
    });
    if (lost == chosen_->lost)
        return;
    chosen_->lost = lost;
    if (!lost) {
        ShowStatus(Label8, chosen_->tagged ? QString() : QStringLiteral("No tag"),
                   ui::Id3v2Notice(chosen_->path));
        return;
    }
    // The boxes keep what the user may have typed; a save then says the file is gone.
    const QString notice =
        QStringLiteral("«%1» ya no está en la carpeta: se ha borrado o se le ha cambiado el nombre. Los "
                       "cuadros siguen mostrando su etiqueta, pero «Guardar Tag» no la escribirá en "
                       "ningún otro archivo.")
            .arg(text::Isolated(text::DisplayText(chosen_->path.filename())));
    ShowStatus(Label8, QStringLiteral("El archivo ya no está"), notice);
}
