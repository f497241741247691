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
#include <utility>

namespace ui {
namespace {

constexpr qsizetype MostCharactersNamed = 5;

// A text of the file's or the user's inside one of the hints' sentences.
QString Quoted(const QString& quoted) {
    return TagFieldHints::tr("«%1»").arg(text::Isolated(quoted));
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
    return onDisk.isEmpty() ? TagFieldHints::tr("Cambiado: en el archivo está vacío")
                            : TagFieldHints::tr("Cambiado: el archivo tiene %1").arg(Quoted(onDisk));
}

} // namespace

QStringList StoredAsTypedNotes(const QString& typed, std::size_t width) {
    const std::u16string text = typed.toStdU16String();
    const std::u16string fitted = tag::FitToWidth(text, width);
    QStringList notes;
    if (!std::u16string_view(fitted).starts_with(text))
        notes << TagFieldHints::tr("Se guardarán %1 de %2 caracteres").arg(width).arg(typed.toUcs4().size());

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
            list += TagFieldHints::tr("…");
        notes << (lacking.size() == 1
                      ? TagFieldHints::tr("%1 no cabe en la etiqueta y se guardará como «?»").arg(list)
                      : TagFieldHints::tr("%1 no caben en la etiqueta y se guardarán como «?»").arg(list));
    }
    return notes;
}

std::optional<QString> StandardGenreNote(const QString& code) {
    bool isNumber = false;
    const int byte = code.toInt(&isNumber);
    if (!isNumber || byte < 0 || byte > 255)
        return QString();
    const std::optional<QString> name = StandardGenreName(byte);
    if (!name)
        return std::nullopt;
    if (name->isEmpty())
        return TagFieldHints::tr(
                   "En la numeración estándar de ID3v1, que usan otros reproductores, el %1 no es "
                   "ningún género")
            .arg(byte);
    return TagFieldHints::tr(
               "Otros reproductores, con la numeración estándar de ID3v1, muestran el %1 como %2")
        .arg(byte)
        .arg(Quoted(*name));
}

TagFieldHints::TagFieldHints(const Controls& controls, QWidget* panelWindow)
    : QObject(panelWindow), window(panelWindow), comment(controls.comment), genreCode(controls.genreCode),
      genre(controls.genre) {
    const std::pair<QLineEdit*, std::size_t> saved[] = {
        {controls.title, tag::TitleWidth},     {controls.artist, tag::ArtistWidth},
        {controls.album, tag::AlbumWidth},     {controls.year, tag::YearWidth},
        {controls.comment, tag::CommentWidth},
    };
    for (QWidget* control :
         {static_cast<QWidget*>(controls.genreCode), static_cast<QWidget*>(controls.genre)})
        ownDescriptions.insert(control, control->accessibleDescription());
    for (const auto& [box, width] : saved) {
        ownDescriptions.insert(box, box->accessibleDescription());
        // Its icon is looked up when it is first shown (WarningIcon): the icon theme and the
        // image plugins are not needed before the window maps.
        QAction* warning = box->addAction(QIcon(), QLineEdit::TrailingPosition);
        warning->setText(TagFieldHints::tr("No se guardará tal como está escrito"));
        warning->setVisible(false);
        fields.push_back({box, width, warning, QString(), std::nullopt, QString()});
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        connect(fields[i].box, &QLineEdit::textChanged, this, [this, i] { UpdateField(fields[i]); });
    connect(genreCode, &QLineEdit::textChanged, this, &TagFieldHints::UpdateGenre);
    connect(genre, &QComboBox::currentIndexChanged, this, &TagFieldHints::UpdateGenre);
    panelWindow->installEventFilter(this);
}

bool TagFieldHints::HasChanges() const {
    return GenreChanged() ||
           std::any_of(fields.begin(), fields.end(), [](const Field& field) { return field.Changed(); });
}

void TagFieldHints::MatchFile(const std::optional<tag::TagRecord>& trailer) {
    for (Field& field : fields) {
        field.onDisk = field.box->text();
        field.filled.reset();
        field.filledNote.clear();
    }
    genreOnDisk = genre->currentIndex();
    genreFilledNote.clear();
    track = trailer ? tag::TrackNumber(*trailer) : std::nullopt;
    UpdateAll();
}

void TagFieldHints::NoteFilled(const std::vector<QLineEdit*>& filled, const QString& source,
                               const QString& genreNote) {
    for (Field& field : fields)
        if (std::find(filled.begin(), filled.end(), field.box) != filled.end()) {
            field.filled = field.box->text();
            field.filledNote = source;
        }
    genreFilledNote = genreNote;
    UpdateAll();
}

bool TagFieldHints::Field::Changed() const {
    return box->text() != onDisk;
}

bool TagFieldHints::GenreChanged() const {
    return genre->currentIndex() != genreOnDisk;
}

tag::ChangedFields TagFieldHints::Changed() const {
    // fields holds the boxes in the trailer's order.
    return {fields[0].Changed(), fields[1].Changed(), fields[2].Changed(),
            fields[3].Changed(), fields[4].Changed(), GenreChanged()};
}

bool TagFieldHints::eventFilter(QObject* watched, QEvent* event) {
    // The tints are made from the window's palette: a new theme makes them anew.
    if (watched == window &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange))
        UpdateAll();
    return QObject::eventFilter(watched, event);
}

QStringList TagFieldHints::TrackNotes(const QString& commentText, bool& warn) const {
    if (!track)
        return {};
    warn = !tag::CommentKeepsTrack(commentText.toStdU16String());
    if (warn)
        return {
            TagFieldHints::tr("Pista %1 (ID3v1.1): se perderá al guardar, porque el comentario pasa de %2 "
                              "caracteres")
                .arg(*track)
                .arg(tag::TrackCommentWidth)};
    return {
        TagFieldHints::tr("Pista %1 (ID3v1.1): se conserva al guardar mientras el comentario no pase de %2 "
                          "caracteres")
            .arg(*track)
            .arg(tag::TrackCommentWidth)};
}

void TagFieldHints::UpdateField(Field& field) {
    const QString text = field.box->text();
    QStringList warnings = StoredAsTypedNotes(text, field.width);
    QStringList lines = warnings;
    if (field.box == comment) {
        bool trackLost = false;
        const QStringList trackLines = TrackNotes(text, trackLost);
        lines << trackLines;
        if (trackLost)
            warnings << trackLines;
    }
    const bool changed = field.Changed();
    if (field.filled && *field.filled == text)
        lines.prepend(field.filledNote);
    if (changed)
        lines << ChangedNote(field.onDisk);

    if (!warnings.isEmpty() && field.warning->icon().isNull())
        field.warning->setIcon(WarningIcon());
    field.warning->setVisible(!warnings.isEmpty());
    // Plain: these lines name only characters the code page lacks, never "<" or "&", so Qt takes
    // them as plain text, and the sign's button keeps a plain description for screen readers.
    field.warning->setToolTip(warnings.join(QLatin1Char('\n')));
    SetHint(field.box, ownDescriptions.value(field.box), lines);
    SetTint(field.box, changed ? std::optional(ChangedTint(window->palette())) : std::nullopt);
}

const QIcon& TagFieldHints::WarningIcon() {
    if (warningIcon.isNull())
        warningIcon = QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                       window->style()->standardIcon(QStyle::SP_MessageBoxWarning));
    return warningIcon;
}

void TagFieldHints::UpdateGenre() {
    const std::optional<QString> note = StandardGenreNote(genreCode->text());
    if (!note && !std::exchange(genreNamesAsked, true))
        // The note follows once the names are there; until then it says nothing.
        LoadStandardGenreNames(this, [this] { UpdateGenre(); });
    SetHint(genreCode, ownDescriptions.value(genreCode),
            note && !note->isEmpty() ? QStringList{*note} : QStringList());

    const bool changed = GenreChanged();
    QStringList lines;
    if (!genreFilledNote.isEmpty())
        lines << genreFilledNote;
    if (changed)
        lines << (genreOnDisk < 0
                      ? TagFieldHints::tr("Cambiado: el archivo no tiene ninguno de estos géneros")
                      : ChangedNote(genre->itemText(genreOnDisk)));
    SetHint(genre, ownDescriptions.value(genre), lines);
    SetTint(genre, changed ? std::optional(ChangedTint(window->palette())) : std::nullopt);
}

void TagFieldHints::UpdateAll() {
    for (Field& field : fields)
        UpdateField(field);
    UpdateGenre();
}

} // namespace ui
