/*
 * Drives the playback controls as a user or a screen reader would: real mouse and key events go
 * in, and names, values, tooltips, icons and emitted signals are read back. Most tests build a
 * fresh fixture, which shows the panel at a fixed size, then set the open state and the length
 * before they touch a control. The children are private to the panel, so they are found by object
 * name, and those names must stay in step with the strings used here. Times go into the panel and
 * come out of its signals in milliseconds, while accessibility values are in seconds.
 */
#include "player/player_controls.h"

#include "tests/support/palette_support.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The controls shown in a window of their own, as the player shows them, for the mouse to reach.
struct Fixture {
    player::PlayerControls controls;

    // The fixed size gives the sliders a known width, which the click and drag positions are
    // fractions of. Waiting for exposure makes sure the layout is done before a test reads widths
    // or sends mouse events.
    Fixture() {
        controls.resize(329, 41);
        controls.show();
        QVERIFY(QTest::qWaitForWindowExposed(&controls));
    }
    // Gives null when no child has both this name and this type, so renaming a control or changing
    // its class shows up in the tests that use it.
    template <typename T> T* find(const char* name) const {
        return controls.findChild<T*>(QLatin1String(name));
    }
};

// Qt keeps the interface in its own cache, one for each object, and owns it: callers must not
// delete it.
QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class PlayerControlsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void accessibleNames_data();
    void accessibleNames();
    void namesFollowTheState();
    void seekBarTellsItsValueAsATime();
    void seekBarValueIsATime();
    void volumeClickJumpsThere();
    void keysSeekBySeconds();
    void seekDragTooltipShowsTheLandingTime();
    void iconsFollowADarkPalette();
    void focusFrameWhenFocused();
};

void PlayerControlsTest::initTestCase() {
    // Slider geometry, the focus frame and the standard palette differ between styles, so one
    // style is fixed for the whole run.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void PlayerControlsTest::accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("role");

    QTest::newRow("play/pause") << "PlayPause"
                                << "Reproducir"
                                << "Reproduce o pausa el archivo abierto (Espacio)"
                                << int(QAccessible::Button);
    QTest::newRow("stop") << "Stop"
                          << "Detener"
                          << "Detiene la reproducción y vuelve al principio" << int(QAccessible::Button);
    // The description is the time itself, and reads zero on both sides because no file has been
    // opened in this test.
    QTest::newRow("seek") << "Seek"
                          << "Posición"
                          << "00:00 de 00:00" << int(QAccessible::Slider);
    QTest::newRow("volume") << "Volume"
                            << "Volumen"
                            << "Volumen del sonido, en tanto por ciento" << int(QAccessible::Slider);
    // A checkable button has the check box role, which is what lets its pressed state be
    // announced.
    QTest::newRow("mute") << "Mute"
                          << "Silenciar"
                          << "Quita o devuelve el sonido" << int(QAccessible::CheckBox);
}

// What a screen reader is told of each control, read through QAccessible as it reads it.
void PlayerControlsTest::accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);
    QFETCH(int, role);

    Fixture f;
    QAccessibleInterface* panel = Accessible(&f.controls);
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Controles del reproductor"));
    // Looked up as a plain widget, since the rows mix buttons and sliders.
    auto* control = f.controls.findChild<QWidget*>(name);
    QVERIFY(control);
    QAccessibleInterface* accessible = Accessible(control);
    QVERIFY(accessible && accessible->isValid());
    // Pointers can be compared because both calls reach the same cached interface of the panel.
    QCOMPARE(accessible->parent(), panel);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    QCOMPARE(accessible->text(QAccessible::Description), description);
    QCOMPARE(int(accessible->role()), role);
}

// Play/pause says what a press does; mute keeps its name and is announced pressed.
void PlayerControlsTest::namesFollowTheState() {
    Fixture f;
    f.controls.SetOpen(true);
    auto* playPause = f.find<QToolButton>("PlayPause");
    f.controls.SetPlaying(true);
    QCOMPARE(Accessible(playPause)->text(QAccessible::Name), QStringLiteral("Pausar"));
    QCOMPARE(playPause->toolTip(), QStringLiteral("Pausar"));
    f.controls.SetPlaying(false);
    QCOMPARE(Accessible(playPause)->text(QAccessible::Name), QStringLiteral("Reproducir"));

    auto* mute = f.find<QToolButton>("Mute");
    QVERIFY(!Accessible(mute)->state().checked);
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(Accessible(mute)->state().checked);
    QCOMPARE(Accessible(mute)->text(QAccessible::Name), QStringLiteral("Silenciar"));
    // The tooltip names the next action while the accessible name stays. If the name changed as
    // well, a reader would announce "Activar sonido" as pressed, which says the opposite of the
    // state.
    QCOMPARE(mute->toolTip(), QStringLiteral("Activar sonido"));
}

void PlayerControlsTest::seekBarTellsItsValueAsATime() {
    Fixture f;
    f.controls.SetOpen(true);
    // 125.6 s is rounded to the nearest second, 126, and so reads 02:06; cutting off would give
    // 02:05.
    f.controls.SetDuration(125600);
    QAccessibleInterface* seek = Accessible(f.find<QSlider>("Seek"));
    QCOMPARE(seek->text(QAccessible::Description), QStringLiteral("00:00 de 02:06"));
    f.controls.SetPosition(83000);
    QCOMPARE(seek->text(QAccessible::Description), QStringLiteral("01:23 de 02:06"));
    f.controls.SetPosition(83400); // the same second: no change to announce
    QCOMPARE(seek->text(QAccessible::Description), QStringLiteral("01:23 de 02:06"));
    // A length of zero takes the position back with it: the left side goes from 01:23 to 00:00
    // with no call to SetPosition.
    f.controls.SetDuration(0); // closed
    QCOMPARE(seek->text(QAccessible::Description), QStringLiteral("00:00 de 00:00"));
}

// Screen readers read the bar's value as a time in seconds, as a person says it.
void PlayerControlsTest::seekBarValueIsATime() {
    Fixture f;
    f.controls.SetOpen(true);
    // 10,805,000 ms is 3:00:05, long enough to bring the hours into the spoken value.
    f.controls.SetDuration(3 * 3600 * 1000 + 5000);
    f.controls.SetPosition(83400);
    QAccessibleInterface* seek = Accessible(f.find<QSlider>("Seek"));
    QCOMPARE(seek->text(QAccessible::Value), QStringLiteral("1:23 de 3:00:05"));
    QAccessibleValueInterface* value = seek->valueInterface();
    QVERIFY(value != nullptr);
    // The number keeps the fraction, 83.4, although the text above rounds it to 1:23. The step of
    // 5 checked below is the same as that of an arrow key.
    QCOMPARE(value->currentValue().toDouble(), 83.4);
    QCOMPARE(value->maximumValue().toDouble(), 10805.0);
    QCOMPARE(value->minimumStepSize().toDouble(), 5.0);

    // A value set by a reader seeks there, as a key would.
    QSignalSpy seeks(&f.controls, &player::PlayerControls::SeekRequested);
    // 3725 s is 3600 + 120 + 5, so the value reads 1:02:05 and the signal carries 3,725,000 ms.
    value->setCurrentValue(3725.0);
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks.first().at(0).toLongLong(), 3725000);
    QCOMPARE(seek->text(QAccessible::Value), QStringLiteral("1:02:05 de 3:00:05"));
}

void PlayerControlsTest::volumeClickJumpsThere() {
    Fixture f;
    f.controls.SetOpen(true);
    auto* volume = f.find<QSlider>("Volume");
    QSignalSpy changes(&f.controls, &player::PlayerControls::VolumeChanged);
    QCOMPARE(f.controls.Volume(), 100);
    // The range accepted below is wide because the handle's own width shifts how a pixel maps to a
    // value, so a click at a quarter does not give exactly 25.
    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(volume->width() / 4, volume->height() / 2));
    // Paging would have taken it to 90; the click lands near a quarter.
    QVERIFY2(f.controls.Volume() > 10 && f.controls.Volume() < 40,
             qPrintable(QString::number(f.controls.Volume())));
    QVERIFY(!changes.isEmpty());
    // Only the last signal is compared, so the slider may report steps on the way as long as it
    // ends on the value the panel holds.
    QCOMPARE(changes.last().at(0).toInt(), f.controls.Volume());
}

// From the keyboard the bar moves by whole seconds, not by milliseconds, and seeks at once.
void PlayerControlsTest::keysSeekBySeconds() {
    Fixture f;
    f.controls.SetOpen(true);
    f.controls.SetDuration(125600);
    auto* seek = f.find<QSlider>("Seek");
    seek->setFocus();
    QSignalSpy seeks(&f.controls, &player::PlayerControls::SeekRequested);
    QTest::keyClick(seek, Qt::Key_Right);
    QTest::keyClick(seek, Qt::Key_PageUp);
    QTest::keyClick(seek, Qt::Key_Left);
    // From 0, Right adds 5 s, Page Up adds 30 s and Left takes 5 s off: 5000, 35000, 30000. Each
    // key press must give one request of its own.
    QCOMPARE(seeks.size(), 3);
    QCOMPARE(seeks.at(0).at(0).toLongLong(), qint64(5000));
    QCOMPARE(seeks.at(1).at(0).toLongLong(), qint64(35000));
    QCOMPARE(seeks.at(2).at(0).toLongLong(), qint64(30000));
    QCOMPARE(Accessible(seek)->text(QAccessible::Description), QStringLiteral("00:30 de 02:06"));
}

void PlayerControlsTest::seekDragTooltipShowsTheLandingTime() {
    Fixture f;
    f.controls.SetOpen(true);
    f.controls.SetDuration(125600);
    auto* seek = f.find<QSlider>("Seek");
    QSignalSpy seeks(&f.controls, &player::PlayerControls::SeekRequested);
    const int middle = seek->height() / 2;

    // The handle stands at the start, so pressing halfway along the bar must both bring it there
    // and take hold of it; the moves that follow then drag it.
    QTest::mousePress(seek, Qt::LeftButton, {}, QPoint(seek->width() / 2, middle));
    QVERIFY(seek->isSliderDown());
    QTest::mouseMove(seek, QPoint(seek->width() - 1, middle));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("02:06 / 02:06"));
    QTest::mouseMove(seek, QPoint(0, middle));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("00:00 / 02:06"));
    // Two thirds of 125.6 s is about 84 s. Only the minute is checked, as the exact second depends
    // on the handle's width.
    QTest::mouseMove(seek, QPoint(seek->width() * 2 / 3, middle));
    QTRY_VERIFY(QToolTip::text().startsWith(QStringLiteral("01:")));
    QVERIFY(QToolTip::text().endsWith(QStringLiteral(" / 02:06")));
    QVERIFY(seeks.isEmpty()); // nothing is sought while the handle is held

    // Read while the handle is still held, so the release has to ask for the very time the drag
    // had reached. The slider counts in milliseconds, which is why its position compares directly
    // with the signal.
    const int landing = seek->sliderPosition();
    QTest::mouseRelease(seek, Qt::LeftButton, {}, QPoint(seek->width() * 2 / 3, middle));
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks.last().at(0).toLongLong(), qint64(landing));
    QTRY_VERIFY(!QToolTip::isVisible());
}

// The icons are drawn in the palette's text colours, so a dark palette set on the running
// controls gives light icons (here no icon theme is installed for the offscreen platform).
void PlayerControlsTest::iconsFollowADarkPalette() {
    Fixture f;
    f.controls.SetOpen(true);
    const QPalette dark = test::DarkPalette();
    // Set after the panel has built its icons, so the test passes only if a palette change makes
    // it build them again.
    f.controls.setPalette(dark);
    for (const char* name : {"PlayPause", "Stop", "Mute"}) {
        auto* button = f.find<QToolButton>(name);
        const QImage image = test::OnWindow(button->icon(), dark);
        // At least 128 of the 1024 pixels must stand out from the window colour; the control's
        // name is the message on failure.
        QVERIFY2(test::PixelsStandingOut(image, dark.color(QPalette::Window)) >= 32 * 32 / 8, name);
    }
}

// Reached with Tab, the panel shows the style's focus frame, as other controls do.
void PlayerControlsTest::focusFrameWhenFocused() {
    // The fixture will not do here: Tab needs another widget to come from. The button is created
    // first, so it precedes the panel in the tab order.
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Antes"), &window);
    auto* controls = new player::PlayerControls(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(controls);
    // Both grabs must have the same size to be compared pixel by pixel.
    controls->setFixedSize(329, 41);
    window.show();
    window.activateWindow();
    // Keyboard focus is only given within an active window, so hasFocus would stay false without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    const QImage unfocused = controls->grab().toImage();

    QTest::keyClick(&window, Qt::Key_Tab);
    QVERIFY(controls->hasFocus());
    QVERIFY(controls->grab().toImage() != unfocused);
    QTest::keyClick(&window, Qt::Key_Backtab);
    QVERIFY(before->hasFocus());
    // Equality with the first picture shows that the frame goes away again and that nothing else
    // changed with the focus.
    QCOMPARE(controls->grab().toImage(), unfocused);
}

QTEST_MAIN(PlayerControlsTest)
#include "test_player_controls.moc"
