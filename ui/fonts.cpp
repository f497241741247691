#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace ui {

std::jthread ReadFontConfiguration() {
    try {
        // fontconfig keeps what it read for the process; Qt's font database finds it there.
        return std::jthread([] { FcInit(); });
    } catch (const std::system_error&) {
        return {}; // the window's thread reads it when it needs it
    }
}

void InsertFontStandIns() {
    InsertFontStandIn(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    InsertFontStandIn(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

bool InsertFontStandIn(const QString& family, const QString& standIn) {
    if (QFontDatabase::hasFamily(family) || !QFontDatabase::hasFamily(standIn))
        return false;
    QFont::insertSubstitution(family, standIn);
    return true;
}

QFont LayoutFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    // Without its stand-in the name falls back to the system's sans, not to whatever face
    // fontconfig picks for an unknown name.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

QFont NamedBoldFont(const QString& family, qreal points) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

void ShrinkFontToFit(QLabel* label) {
    QFont font = label->font();
    const int room = label->contentsRect().width();
    // An access key's "&" is not drawn.
    const QString shown = QString(label->text()).remove(QLatin1Char('&'));
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(shown) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}

} // namespace ui
