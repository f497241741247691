#include "playback/player_icons.h"
#include "tests/playback/palette_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

using playback::PlayerIcon;

Q_DECLARE_METATYPE(PlayerIcon)

namespace {

// An icon theme of one folder holding one 16 px image of a flat colour.
void WriteTheme(const QString& root, const QString& name, const QColor& colour) {
    QDir(root).mkpath(QStringLiteral("Test/16x16/actions"));
    QFile index(root + QStringLiteral("/Test/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Test\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(QRect(2, 2, 12, 12), colour);
    QVERIFY(image.save(root + QStringLiteral("/Test/16x16/actions/") + name + QStringLiteral(".png")));
}

} // namespace

class PlayerIconsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void drawnIconsReadOnTheWindow_data();
    void drawnIconsReadOnTheWindow();
    void iconsDiffer();
    void themeIconFirstUnlessItVanishes_data();
    void themeIconFirstUnlessItVanishes();
    void cleanup();
};

void PlayerIconsTest::initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void PlayerIconsTest::cleanup() {
    QIcon::setThemeName(QString());
}

void PlayerIconsTest::drawnIconsReadOnTheWindow_data() {
    QTest::addColumn<PlayerIcon>("icon");
    QTest::addColumn<QPalette>("palette");
    const QPalette light = QApplication::style()->standardPalette();
    const QPalette dark = test::DarkPalette();
    const std::pair<const char*, PlayerIcon> icons[] = {{"play", PlayerIcon::Play},
                                                        {"pause", PlayerIcon::Pause},
                                                        {"stop", PlayerIcon::Stop},
                                                        {"volume", PlayerIcon::Volume},
                                                        {"muted", PlayerIcon::Muted}};
    for (const auto& [name, icon] : icons) {
        QTest::addRow("%s, light", name) << icon << light;
        QTest::addRow("%s, dark", name) << icon << dark;
    }
}

// Without an icon theme (as here) every icon is drawn in the palette's text colour.
void PlayerIconsTest::drawnIconsReadOnTheWindow() {
    QFETCH(PlayerIcon, icon);
    QFETCH(QPalette, palette);
    const QIcon drawn = playback::PlayerIconFor(icon, palette);
    QVERIFY(!drawn.isNull());
    const QColor window = palette.color(QPalette::Window);

    const int normal = test::PixelsStandingOut(test::OnWindow(drawn, palette), window);
    QVERIFY2(normal >= 32 * 32 / 8, qPrintable(QString::number(normal)));
    // Disabled (no file open) it is dimmer but still there.
    const int disabled = test::PixelsStandingOut(test::OnWindow(drawn, palette, QIcon::Disabled), window);
    QVERIFY2(disabled > 0 && disabled <= normal, qPrintable(QString::number(disabled)));
    // Drawn at the device's own pixel size on a scaled screen, not blown up from 32 px.
    QCOMPARE(drawn.pixmap(QSize(32, 32), 1.5).size(), QSize(48, 48));
}

void PlayerIconsTest::iconsDiffer() {
    const QPalette palette = test::DarkPalette();
    QList<QImage> images;
    for (PlayerIcon icon :
         {PlayerIcon::Play, PlayerIcon::Pause, PlayerIcon::Stop, PlayerIcon::Volume, PlayerIcon::Muted}) {
        const QImage image = test::OnWindow(playback::PlayerIconFor(icon, palette), palette);
        QVERIFY(!images.contains(image));
        images.append(image);
    }
}

void PlayerIconsTest::themeIconFirstUnlessItVanishes_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("themeColour");
    QTest::addColumn<bool>("fromTheme");
    QTest::newRow("light palette, dark glyph")
        << QApplication::style()->standardPalette() << QColor(0x20, 0x20, 0x20) << true;
    QTest::newRow("dark palette, coloured glyph") << test::DarkPalette() << QColor(0xff, 0x40, 0x40) << true;
    QTest::newRow("dark palette, dark glyph") << test::DarkPalette() << QColor(0x2e, 0x34, 0x36) << false;
}

// The desktop's theme icon is used where it has one that reads on the window.
void PlayerIconsTest::themeIconFirstUnlessItVanishes() {
    QFETCH(QPalette, palette);
    QFETCH(QColor, themeColour);
    QFETCH(bool, fromTheme);
    QTemporaryDir root;
    WriteTheme(root.path(), QStringLiteral("media-playback-start"), themeColour);
    QIcon::setThemeSearchPaths({root.path()});
    QIcon::setThemeName(QStringLiteral("Test"));

    const QImage image = test::OnWindow(playback::PlayerIconFor(PlayerIcon::Play, palette), palette);
    const QColor centre = image.pixelColor(16, 16);
    QCOMPARE(centre == themeColour, fromTheme);
    if (!fromTheme) {
        QCOMPARE(centre, palette.color(QPalette::WindowText));
    }
    // The theme lacks the stop icon: drawn.
    const QImage stop = test::OnWindow(playback::PlayerIconFor(PlayerIcon::Stop, palette), palette);
    QCOMPARE(stop.pixelColor(16, 16), palette.color(QPalette::WindowText));
}

QTEST_MAIN(PlayerIconsTest)
#include "test_player_icons.moc"
