#pragma once

#include <QProxyStyle>

namespace ui {

// The folder and file lists keep their whole frame at a fractional scale (1.25x, 1.5x...). Qt
// paints a list's inner area over every device pixel it touches, rounding outwards, while the
// style draws the frame's one-pixel lines on the device row where a line begins; at 1.5x a list
// whose inner area ends half-way through a device pixel lost its bottom line under it. At a
// fractional scale this style draws the frame at 1x and stretches it pixel for pixel, so that each
// line fills the device pixels of its own logical pixel, outside the inner area; at whole scales
// it draws as the application's style does.
class ScaledFrameStyle final : public QProxyStyle {
public:
    ScaledFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace ui
