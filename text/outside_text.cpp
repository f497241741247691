#include "text/outside_text.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>

namespace text {
namespace {

constexpr char16_t FirstStrongIsolate = u'\u2068';
constexpr char16_t PopDirectionalIsolate = u'\u2069';

bool OpensIsolate(QChar c) {
    // LEFT-TO-RIGHT, RIGHT-TO-LEFT and FIRST STRONG ISOLATE.
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068;
}

} // namespace

QString DisplayText(const std::filesystem::path& native) {
    return QFile::decodeName(QByteArray::fromStdString(native.native()));
}

QString Isolated(const QString& outside) {
    // A U+2069 with no isolate of its own to close would close ours: each gets one to close, put
    // before the text; each isolate the text leaves open gets its U+2069 after it.
    qsizetype open = 0;
    qsizetype stray = 0;
    for (const QChar c : outside) {
        if (OpensIsolate(c))
            ++open;
        else if (c == PopDirectionalIsolate && open > 0)
            --open;
        else if (c == PopDirectionalIsolate)
            ++stray;
    }
    return QString(stray + 1, FirstStrongIsolate) + outside + QString(open + 1, PopDirectionalIsolate);
}

QString RichText(const QString& plain) {
    if (plain.isEmpty())
        return QString();
    QString escaped = plain.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + escaped + QStringLiteral("</p>");
}

void ShowAsPlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    // The box's own label opens links; its text may hold a name that looks like one.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setOpenExternalLinks(false);
}

} // namespace text
