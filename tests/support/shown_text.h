#pragma once

// What a user reads of a text the program shows: a tooltip as Qt renders it, and the Unicode
// isolates (U+2068 ... U+2069) the program wraps names and tag texts in.

#include <QString>
#include <QTextDocument>

namespace test {

// The characters of a tooltip as Qt shows them: Qt renders a text whose first line looks like
// markup as rich text.
inline QString ShownTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// `outside` as the program quotes it inside its own sentences.
inline QString Isolated(const QString& outside) {
    return QChar(0x2068) + outside + QChar(0x2069);
}

} // namespace test
