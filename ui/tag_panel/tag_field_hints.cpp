#include "ui/tag_panel/tag_field_hints.h"

#include "tag/codepage.h"
#include "tag/mp3_format.h"
#include "text/outside_text.h"
#include "ui/tag_panel/standard_genre.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace ui {
namespace {

constexpr qsizetype MostCharactersNamed = 5;

// A text of the file's or the user's inside one of the hints' sentences.
QString Quoted(const QString& quoted) {
    return QStringLiteral("«%1»").arg(text::Isolated(quoted));
}

// A tint of the palette's highlight over its base: it follows light and dark themes alike, and
// text keeps the contrast it has with the base.
QColor ChangedTint(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    constexpr float Share = 0.28f;
    return QColor::fromRgbF(base.redF() + (highlight.redF() - base.redF()) * Share,
                            base.greenF() + (highlight.greenF() - base.greenF()) * Share,
                            base.blueF() + (highlight.blueF() - base.blueF()) * Share);
}

// Only the roles set here are the control's own; the rest follows the window.
void SetTint(QWidget* control, const std::optional<QColor>& tint) {
    QPalette palette;
    if (tint) {
        palette.setColor(QPalette::Base, *tint);
        palette.setColor(QPalette::Button, *tint);
    }
    control->setPalette(palette);
}

// The hint follows the control's own description for screen readers, which it never replaces.
void SetHint(QWidget* control, const QString& ownDescription, const QStringList& lines) {
    const QString hint = lines.join(QLatin1Char('\n'));
    control->setToolTip(text::RichText(hint));
    QString description = ownDescription;
    if (!description.isEmpty() && !hint.isEmpty())
        description += QLatin1Char('\n');
    control->setAccessibleDescription(description + hint);
}

QString ChangedNote(const QString& onDisk) {
    return onDisk.isEmpty() ? QStringLiteral("Cambiado: en el archivo está vacío")
                            : QStringLiteral("Cambiado: el archivo tiene %1").arg(Quoted(onDisk));
}

} // namespace

QStringList StoredAsTypedNotes(const QString& typed, std::size_t width) {
    const std::u16string text = typed.toStdU16String();
    const std::u16string fitted = tag::FitToWidth(text, width);
    QStringList notes;
    if (!std::u16string_view(fitted).starts_with(text))
        notes << QStringLiteral("Se guardarán %1 de %2 caracteres").arg(width).arg(typed.toUcs4().size());

    QList<char32_t> lacking;
    for (const char32_t ch : QString::fromStdU16String(fitted).toUcs4()) {
        if (ch != U'?' && tag::codepage::EncodeChar(ch) == '?' && !lacking.contains(ch))
            lacking << ch;
    }
    if (!lacking.isEmpty()) {
        QStringList named;
        for (const char32_t ch : lacking.first(std::min(lacking.size(), MostCharactersNamed)))
            named << Quoted(QString::fromUcs4(&ch, 1));
        QString list = named.join(QStringLiteral(", "));
        if (lacking.size() > MostCharactersNamed)
            list += QStringLiteral("…");
        notes << (lacking.size() == 1
                      ? QStringLiteral("%1 no cabe en la etiqueta y se guardará como «?»").arg(list)
                      : QStringLiteral("%1 no caben en la etiqueta y se guardarán como «?»").arg(list));
    }
    return notes;
}

QString StandardGenreNote(const QString& code) {
    bool isNumber = false;
    const int byte = code.toInt(&isNumber);
    if (!isNumber || byte < 0 || byte > 255 || !StandardGenreNamesKnown())
        return QString();
    const QString name = StandardGenreName(byte);
    if (name.isEmpty())
        return QStringLiteral("En la numeración estándar de ID3v1, que usan otros reproductores, el %1 no es "
                              "ningún género")
            .arg(byte);
    return QStringLiteral("Otros reproductores, con la numeración estándar de ID3v1, muestran el %1 como %2")
        .arg(byte)
        .arg(Quoted(name));
}

TagFieldHints::TagFieldHints(const Controls& controls, QWidget* window)
    : QObject(window), window_(window), comment_(controls.comment), genreCode_(controls.genreCode),
      genre_(controls.genre) {
    const std::pair<QLineEdit*, std::size_t> saved[] = {
        {controls.title, tag::TitleWidth},     {controls.artist, tag::ArtistWidth},
        {controls.album, tag::AlbumWidth},     {controls.year, tag::YearWidth},
        {controls.comment, tag::CommentWidth},
    };
    for (QWidget* control :
         {static_cast<QWidget*>(controls.genreCode), static_cast<QWidget*>(controls.genre)})
        ownDescriptions_.insert(control, control->accessibleDescription());
    for (const auto& [box, width] : saved) {
        ownDescriptions_.insert(box, box->accessibleDescription());
        // Its icon is looked up when it is first shown (warningIcon): the icon theme and the
        // image plugins are not needed before the window maps.
        QAction* warning = box->addAction(QIcon(), QLineEdit::TrailingPosition);
        warning->setText(QStringLiteral("No se guardará tal como está escrito"));
        warning->setVisible(false);
        fields_.push_back({box, width, warning, QString()});
    }
    for (std::size_t i = 0; i < fields_.size(); ++i)
        connect(fields_[i].box, &QLineEdit::textChanged, this, [this, i] { updateField(fields_[i]); });
    connect(genreCode_, &QLineEdit::textChanged, this, &TagFieldHints::updateGenre);
    connect(genre_, &QComboBox::currentIndexChanged, this, &TagFieldHints::updateGenre);
    window->installEventFilter(this);
}

bool TagFieldHints::HasChanges() const {
    return genreChanged() ||
           std::any_of(fields_.begin(), fields_.end(), [](const Field& field) { return field.changed(); });
}

void TagFieldHints::MatchFile(const std::optional<tag::TagRecord>& trailer) {
    for (Field& field : fields_)
        field.onDisk = field.box->text();
    genreOnDisk_ = genre_->currentIndex();
    track_ = trailer ? tag::TrackNumber(*trailer) : std::nullopt;
    updateAll();
}

bool TagFieldHints::Field::changed() const {
    return box->text() != onDisk;
}

bool TagFieldHints::genreChanged() const {
    return genre_->currentIndex() != genreOnDisk_;
}

tag::ChangedFields TagFieldHints::Changed() const {
    // fields_ holds the boxes in the trailer's order.
    return {fields_[0].changed(), fields_[1].changed(), fields_[2].changed(),
            fields_[3].changed(), fields_[4].changed(), genreChanged()};
}

bool TagFieldHints::eventFilter(QObject* watched, QEvent* event) {
    // The tints are made from the window's palette: a new theme makes them anew.
    if (watched == window_ &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange))
        updateAll();
    return QObject::eventFilter(watched, event);
}

QStringList TagFieldHints::trackNotes(const QString& comment, bool& warn) const {
    if (!track_)
        return {};
    warn = !tag::CommentKeepsTrack(comment.toStdU16String());
    if (warn)
        return {QStringLiteral("Pista %1 (ID3v1.1): se perderá al guardar, porque el comentario pasa de %2 "
                               "caracteres")
                    .arg(*track_)
                    .arg(tag::TrackCommentWidth)};
    return {QStringLiteral("Pista %1 (ID3v1.1): se conserva al guardar mientras el comentario no pase de %2 "
                           "caracteres")
                .arg(*track_)
                .arg(tag::TrackCommentWidth)};
}

void TagFieldHints::updateField(Field& field) {
    const QString text = field.box->text();
    QStringList warnings = StoredAsTypedNotes(text, field.width);
    QStringList lines = warnings;
    if (field.box == comment_) {
        bool trackLost = false;
        const QStringList track = trackNotes(text, trackLost);
        lines << track;
        if (trackLost)
            warnings << track;
    }
    const bool changed = field.changed();
    if (changed)
        lines << ChangedNote(field.onDisk);

    if (!warnings.isEmpty() && field.warning->icon().isNull())
        field.warning->setIcon(warningIcon());
    field.warning->setVisible(!warnings.isEmpty());
    // Plain: these lines name only characters the code page lacks, never "<" or "&", so Qt takes
    // them as plain text, and the sign's button keeps a plain description for screen readers.
    field.warning->setToolTip(warnings.join(QLatin1Char('\n')));
    SetHint(field.box, ownDescriptions_.value(field.box), lines);
    SetTint(field.box, changed ? std::optional(ChangedTint(window_->palette())) : std::nullopt);
}

const QIcon& TagFieldHints::warningIcon() {
    if (warningIcon_.isNull())
        warningIcon_ = QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                        window_->style()->standardIcon(QStyle::SP_MessageBoxWarning));
    return warningIcon_;
}

void TagFieldHints::updateGenre() {
    const QString note = StandardGenreNote(genreCode_->text());
    SetHint(genreCode_, ownDescriptions_.value(genreCode_),
            note.isEmpty() ? QStringList() : QStringList{note});

    const bool changed = genreChanged();
    QStringList lines;
    if (changed)
        lines << (genreOnDisk_ < 0 ? QStringLiteral("Cambiado: el archivo no tiene ninguno de estos géneros")
                                   : ChangedNote(genre_->itemText(genreOnDisk_)));
    SetHint(genre_, ownDescriptions_.value(genre_), lines);
    SetTint(genre_, changed ? std::optional(ChangedTint(window_->palette())) : std::nullopt);
}

void TagFieldHints::updateAll() {
    for (Field& field : fields_)
        updateField(field);
    updateGenre();
}

} // namespace ui
