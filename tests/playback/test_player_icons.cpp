#include "player/player_icons.h"
#include "tests/support/palette_support.h"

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

using player::PlayerIcon;

Q_DECLARE_METATYPE(PlayerIcon)

namespace {

// An icon theme of one folder holding the five icons as 16 px images of flat colours. False when
// a file of it could not be written.
[[nodiscard]] bool WriteTheme(const QString& root, const QColor& colour, const QColor& muted) {
    QDir(root).mkpath(QStringLiteral("Test/16x16/actions"));
    QFile index(root + QStringLiteral("/Test/index.theme"));
    if (!index.open(QIODevice::WriteOnly))
        return false;
    const QByteArray theme = "[Icon Theme]\nName=Test\nDirectories=16x16/actions\n\n"
                             "[16x16/actions]\nSize=16\nType=Fixed\n";
    if (index.write(theme) != theme.size() || !index.flush())
        return false;
    index.close();
    for (PlayerIcon icon :
         {PlayerIcon::Play, PlayerIcon::Pause, PlayerIcon::Stop, PlayerIcon::Volume, PlayerIcon::Muted}) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(QRect(2, 2, 12, 12), icon == PlayerIcon::Muted ? muted : colour);
        if (!image.save(root + QStringLiteral("/Test/16x16/actions/") + player::ThemeIconName(icon) +
                        QStringLiteral(".png")))
            return false;
    }
    return true;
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
    const QIcon drawn = player::PlayerIcons(palette)[icon];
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
        const QImage image = test::OnWindow(player::PlayerIcons(palette)[icon], palette);
        QVERIFY(!images.contains(image));
        images.append(image);
    }
}

void PlayerIconsTest::themeIconFirstUnlessItVanishes_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("themeColour");
    QTest::addColumn<QColor>("mutedColour");
    QTest::addColumn<bool>("fromTheme");
    const QPalette light = QApplication::style()->standardPalette();
    const QPalette dark = test::DarkPalette();
    const QColor darkGlyph(0x2e, 0x34, 0x36);
    const QColor redGlyph(0xff, 0x40, 0x40);
    QTest::newRow("light palette, dark glyphs") << light << darkGlyph << darkGlyph << true;
    QTest::newRow("dark palette, coloured glyphs") << dark << redGlyph << redGlyph << true;
    QTest::newRow("dark palette, dark glyphs") << dark << darkGlyph << darkGlyph << false;
    QTest::newRow("dark palette, one dark glyph") << dark << redGlyph << darkGlyph << false;
    QTest::newRow("light palette, a missing glyph") << light << darkGlyph << QColor() << false;
}

// The desktop's theme icons are used where it has all five and they read on the window; else all
// five are drawn, never a mix.
void PlayerIconsTest::themeIconFirstUnlessItVanishes() {
    QFETCH(QPalette, palette);
    QFETCH(QColor, themeColour);
    QFETCH(QColor, mutedColour);
    QFETCH(bool, fromTheme);
    QTemporaryDir root;
    QVERIFY(WriteTheme(root.path(), themeColour, mutedColour));
    if (!mutedColour.isValid()) {
        QVERIFY(QFile::remove(root.path() + QStringLiteral("/Test/16x16/actions/audio-volume-muted.png")));
    }
    QIcon::setThemeSearchPaths({root.path()});
    QIcon::setThemeName(QStringLiteral("Test"));

    const QColor drawn = palette.color(QPalette::WindowText);
    for (PlayerIcon icon : {PlayerIcon::Play, PlayerIcon::Stop, PlayerIcon::Volume}) {
        const QImage image = test::OnWindow(player::PlayerIcons(palette)[icon], palette);
        QCOMPARE(image.pixelColor(16, 16), fromTheme ? themeColour : drawn);
    }
}

QTEST_MAIN(PlayerIconsTest)
#include "test_player_icons.moc"
