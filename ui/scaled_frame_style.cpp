#include "ui/scaled_frame_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionFrame>

#include <cmath>

namespace ui {

ScaledFrameStyle::ScaledFrameStyle() : QProxyStyle(QApplication::style()->name()) {}

void ScaledFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    if (element != PE_Frame || option->rect.isEmpty() || ratio == std::floor(ratio)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QImage frame(option->rect.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        // A frame's option is a QStyleOptionFrame (its shape and line width), which styles read.
        QStyleOptionFrame atOrigin;
        if (const auto* given = qstyleoption_cast<const QStyleOptionFrame*>(option))
            atOrigin = *given;
        else
            atOrigin.QStyleOption::operator=(*option);
        atOrigin.rect.moveTopLeft(QPoint());
        QPainter onFrame(&frame);
        QProxyStyle::drawPrimitive(element, &atOrigin, &onFrame, widget);
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(option->rect), frame);
    painter->restore();
}

} // namespace ui
