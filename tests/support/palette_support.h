#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cstdlib>

namespace test {

// A dark colour scheme as a desktop sets it for Fusion.
inline QPalette DarkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
    return palette;
}

// The icon drawn over the window colour, centred, as a tool button shows it.
inline QImage OnWindow(const QIcon& icon, const QPalette& palette, QIcon::Mode mode = QIcon::Normal) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    const QPixmap pixmap = icon.pixmap(QSize(32, 32), 1.0, mode); // a theme may have it smaller
    painter.drawPixmap((32 - pixmap.width()) / 2, (32 - pixmap.height()) / 2, pixmap);
    return image;
}

// Pixels whose colour is clearly not the window's (each channel together off by more than 96).
inline int PixelsStandingOut(const QImage& image, const QColor& window) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - window.red()) +
                                 std::abs(pixel.green() - window.green()) +
                                 std::abs(pixel.blue() - window.blue());
            count += distance > 96 ? 1 : 0;
        }
    }
    return count;
}

} // namespace test
