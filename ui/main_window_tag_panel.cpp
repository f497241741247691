// frmMP3Player, the tag panel: ClearTagFields, File1_Click (load), Combo1_Click and
// CmdWriteTag_Click (save).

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

namespace {

// The title of the boxes that say why a save did not happen.
QString SaveFailureTitle() {
    return QStringLiteral("MP3 Tag Error");
}

QString FieldText(std::u16string_view field) {
    const std::u16string_view shown = tag::ShownField(field);
    return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
}

} // namespace

void frmMP3Player::ClearTagFields() {
    Label8->setText(QString());
    for (QLineEdit* box : {txtTitle, txtArtist, txtAlbum, txtYear, txtComment, txtGenreCode})
        box->setText(QString());
    Combo1->setCurrentIndex(-1);
    loadedGenre_ = 0;
    genrePicked_ = false;
}

void frmMP3Player::File1_Click() {
    ClearTagFields();
    state_.CurrentPath = ui::ComposeSelectedPath(Dir1->nativePath(), File1->nativeFileName());
    const std::optional<tag::TagRecord> record = tag::ReadTrailer(state_.CurrentPath);
    // Most players show a file's ID3v2 tag instead of this one: the user is told before editing.
    const QString notice = ui::Id3v2Notice(state_.CurrentPath);
    Label8->setToolTip(text::RichText(notice));
    Label8->setAccessibleDescription(notice); // else screen readers would read the tooltip's markup
    if (!record) {
        Label8->setText(QStringLiteral("No tag"));
        tagHints_->MatchFile(record);
        return;
    }
    loadedGenre_ = record->Genre;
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

void frmMP3Player::Combo1_Click() {
    genrePicked_ = true;
}

void frmMP3Player::CmdWriteTag_Click() {
    if (state_.PlayerOpen) {
        seams_.dialogs->ShowCritical(this, SaveFailureTitle(),
                                     QStringLiteral("No puedes guardar en un archivo ya abierto."));
        return;
    }
    state_.CurrentPath = ui::ComposeSelectedPath(Dir1->nativePath(), File1->nativeFileName());
    // With no file selected the composed path names the folder itself.
    if (File1->nativeFileName().empty()) {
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
    // A byte the list cannot show (35 to 255) is kept until the user picks a genre.
    record.Genre = genrePicked_ ? tag::GenreCodeFor(Combo1->currentIndex()) : loadedGenre_;
    if (const std::error_code error = tag::WriteTrailer(state_.CurrentPath, record)) {
        ShowSaveFailure(ui::SaveFailureReason(error));
        return;
    }
    // The boxes now agree with the file; its trailer is read back for what the save kept (a track).
    tagHints_->MatchFile(tag::ReadTrailer(state_.CurrentPath));
}

void frmMP3Player::ShowSaveFailure(const QString& reason) {
    seams_.dialogs->ShowCritical(this, SaveFailureTitle(),
                                 QStringLiteral("No se pudo guardar el tag en «%1»: %2.")
                                     .arg(text::Isolated(text::DisplayText(state_.CurrentPath)), reason));
}
