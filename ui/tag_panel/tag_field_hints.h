#pragma once

#include "tag/trailer.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QWidget;

namespace ui {

// Why `typed` will not be stored in a field of `width` characters exactly as typed: it is cut to
// the width, or it holds characters the tag's code page lacks. One line each; none when it is
// stored as typed.
QStringList StoredAsTypedNotes(const QString& typed, std::size_t width);

// What other players show for the genre byte written as `code` in the genre code box; empty for
// a text that is no byte; nullopt while the standard names are not known.
std::optional<QString> StandardGenreNote(const QString& code);

// The tag panel's hints of what a save will do, kept up to date as the user types. A box whose
// text will not be stored as typed shows a warning sign; a box or genre changed since the file was
// read is tinted with the palette's highlight. Tooltips (and screen readers) say the details.
class TagFieldHints : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QLineEdit *title, *artist, *album, *year, *comment, *genreCode;
        QComboBox* genre;
    };
    TagFieldHints(const Controls& controls, QWidget* window);

    // The controls now show the file as it is on disk (just loaded, or just saved); `trailer` is
    // what it holds (nullopt: no tag). Changes are counted from here.
    void MatchFile(const std::optional<tag::TagRecord>& trailer);
    // The fields whose control differs from what the file showed at MatchFile: the tinted ones,
    // which a save writes; the others keep their bytes on disk.
    tag::ChangedFields Changed() const;
    // Whether a box or the genre differs from the file as read: what the tints show.
    bool HasChanges() const;
    // The boxes in `filled` (and the genre, when `genreNote` is given) were just filled from
    // elsewhere: while they still hold that text, their hints say so with `source`; the genre's
    // hint says `genreNote`. Until the next MatchFile.
    void NoteFilled(const std::vector<QLineEdit*>& filled, const QString& source, const QString& genreNote);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        QLineEdit* box;
        std::size_t width;
        QAction* warning;
        QString onDisk;
        std::optional<QString> filled; // the text put in by NoteFilled
        QString filledNote;
        bool Changed() const;
    };
    bool GenreChanged() const;
    void UpdateField(Field& field);
    void UpdateGenre();
    void UpdateAll();
    QStringList TrackNotes(const QString& comment, bool& warn) const;
    const QIcon& WarningIcon();

    QWidget* window;
    QHash<const QWidget*, QString> ownDescriptions; // set by the window, kept under the hints
    std::vector<Field> fields;
    QLineEdit* comment;
    QLineEdit* genreCode;
    QComboBox* genre;
    int genreOnDisk = -1;
    QString genreFilledNote;      // NoteFilled's word on the genre
    bool genreNamesAsked = false; // the standard names' load was begun
    std::optional<std::uint8_t> track;
    QIcon warningIcon; // made on first need
};

} // namespace ui
