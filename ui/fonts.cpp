#include "ui/fonts.h"

#include <QFontMetrics>
#include <QLabel>

namespace ui {

QFont LayoutFont(QFont font) {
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
