#include "player/player_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace player {
namespace {

// The shape in a 16 x 16 box, filled, plus the strokes that cannot be filled (waves, a cross).
struct Shape {
    QPainterPath fill;
    QPainterPath stroke;
};

QPainterPath Speaker() {
    QPainterPath path;
    path.addRect(QRectF(1.5, 6, 3, 4));
    path.moveTo(4.5, 6);
    path.lineTo(8.5, 2.5);
    path.lineTo(8.5, 13.5);
    path.lineTo(4.5, 10);
    path.closeSubpath();
    return path;
}

Shape ShapeOf(PlayerIcon icon) {
    Shape shape;
    switch (icon) {
    case PlayerIcon::Play:
        shape.fill.moveTo(4, 2.5);
        shape.fill.lineTo(13.5, 8);
        shape.fill.lineTo(4, 13.5);
        shape.fill.closeSubpath();
        break;
    case PlayerIcon::Pause:
        shape.fill.addRect(QRectF(3.5, 2.5, 3, 11));
        shape.fill.addRect(QRectF(9.5, 2.5, 3, 11));
        break;
    case PlayerIcon::Stop:
        shape.fill.addRect(QRectF(3, 3, 10, 10));
        break;
    case PlayerIcon::Volume:
        shape.fill = Speaker();
        shape.stroke.arcMoveTo(QRectF(6, 5, 6, 6), -50);
        shape.stroke.arcTo(QRectF(6, 5, 6, 6), -50, 100);
        shape.stroke.arcMoveTo(QRectF(5, 2, 10, 12), -50);
        shape.stroke.arcTo(QRectF(5, 2, 10, 12), -50, 100);
        break;
    case PlayerIcon::Muted:
        shape.fill = Speaker();
        shape.stroke.moveTo(10.5, 5.5);
        shape.stroke.lineTo(15, 10.5);
        shape.stroke.moveTo(10.5, 10.5);
        shape.stroke.lineTo(15, 5.5);
        break;
    }
    return shape;
}

double RelativeLuminance(const QColor& colour) {
    const auto linear = [](float c) {
        return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// A light icon theme under a dark palette (or the reverse) draws dark glyphs on a dark window: such
// an icon is not used. Its average colour must stand out from the window as graphical objects
// should (a contrast ratio of at least 3:1).
bool StandsOut(const QIcon& icon, const QColor& window) {
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0, weight = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double alpha = qAlpha(line[x]);
            red += alpha * qRed(line[x]);
            green += alpha * qGreen(line[x]);
            blue += alpha * qBlue(line[x]);
            weight += alpha;
        }
    }
    if (weight == 0) {
        return false;
    }
    const QColor average = QColor::fromRgbF(red / weight / 255, green / weight / 255, blue / weight / 255);
    const double glyph = RelativeLuminance(average);
    const double background = RelativeLuminance(window);
    return (std::max(glyph, background) + 0.05) / (std::min(glyph, background) + 0.05) >= 3.0;
}

constexpr PlayerIcon AllIcons[] = {PlayerIcon::Play, PlayerIcon::Pause, PlayerIcon::Stop, PlayerIcon::Volume,
                                   PlayerIcon::Muted};

// Whether the five icons of one palette come from the theme, decided once at the first paint of
// any of them. They are used only as a set, so that the panel never mixes the theme's glyphs with
// drawn ones: every one of them must be there and stand out from the window.
class ThemeChoice {
public:
    explicit ThemeChoice(const QColor& windowColor) : window(windowColor) {}

    bool UseTheme() {
        if (!useTheme) {
            useTheme = std::all_of(std::begin(AllIcons), std::end(AllIcons), [this](PlayerIcon each) {
                const QIcon found = QIcon::fromTheme(ThemeIconName(each));
                return !found.isNull() && !found.availableSizes().isEmpty() && StandsOut(found, window);
            });
        }
        return *useTheme;
    }

private:
    QColor window;
    std::optional<bool> useTheme;
};

// Draws the shape unless the theme's set is used; the theme is looked up at the first paint,
// after the window has been mapped.
class PlayerIconEngine final : public QIconEngine {
public:
    PlayerIconEngine(PlayerIcon shape, const QPalette& palette, std::shared_ptr<ThemeChoice> sharedChoice)
        : icon(shape), normal(palette.color(QPalette::Active, QPalette::WindowText)),
          disabled(palette.color(QPalette::Disabled, QPalette::WindowText)),
          selected(palette.color(QPalette::Active, QPalette::HighlightedText)),
          choice(std::move(sharedChoice)) {}

    QIconEngine* clone() const override { return new PlayerIconEngine(*this); }
    QString key() const override { return QStringLiteral("PlayerIconEngine"); }
    QString iconName() override { return ThemeIconName(icon); }
    bool isNull() override { return false; }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Theme() ? theme->actualSize(size, mode, state) : size;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Theme() ? theme->availableSizes(mode, state) : QList<QSize>{};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (Theme()) {
            return theme->pixmap(size, 1.0, mode, state); // size is in device pixels already
        }
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        Draw(painter, QRect(QPoint(), size), mode);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        if (Theme()) {
            theme->paint(painter, rect, Qt::AlignCenter, mode, state);
        } else {
            Draw(*painter, rect, mode);
        }
    }

private:
    bool Theme() {
        if (!theme) {
            theme = choice->UseTheme() ? QIcon::fromTheme(ThemeIconName(icon)) : QIcon();
        }
        return !theme->isNull();
    }

    void Draw(QPainter& painter, const QRect& rect, QIcon::Mode mode) const {
        const QColor colour = mode == QIcon::Disabled   ? disabled
                              : mode == QIcon::Selected ? selected
                                                        : normal;
        const qreal side = qMin(rect.width(), rect.height());
        const Shape shape = ShapeOf(icon);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter.scale(side / 16.0, side / 16.0);
        painter.fillPath(shape.fill, colour);
        painter.strokePath(shape.stroke, QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.restore();
    }

    PlayerIcon icon;
    QColor normal;
    QColor disabled;
    QColor selected;
    std::shared_ptr<ThemeChoice> choice;
    std::optional<QIcon> theme; // looked up at the first use; a null icon when drawn
};

} // namespace

QString ThemeIconName(PlayerIcon icon) {
    switch (icon) {
    case PlayerIcon::Play:
        return QStringLiteral("media-playback-start");
    case PlayerIcon::Pause:
        return QStringLiteral("media-playback-pause");
    case PlayerIcon::Stop:
        return QStringLiteral("media-playback-stop");
    case PlayerIcon::Volume:
        return QStringLiteral("audio-volume-high");
    case PlayerIcon::Muted:
        return QStringLiteral("audio-volume-muted");
    }
    return {};
}

PlayerIcons::PlayerIcons(const QPalette& palette) {
    const auto choice = std::make_shared<ThemeChoice>(palette.color(QPalette::Active, QPalette::Window));
    for (PlayerIcon each : AllIcons) {
        icons[static_cast<std::size_t>(each)] = QIcon(new PlayerIconEngine(each, palette, choice));
    }
}

} // namespace player
