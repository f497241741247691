#include "ui/player_panel/playback_panel.h"

#include "tests/support/fake_player.h"
#include "tests/support/panel_wiring.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

using test::FakePlayer;

struct Fixture : test::PanelRig<FakePlayer> {
    // The emit runs the panel's handler before it returns, so a test can check the outcome on the
    // next line without spinning the event loop.
    void Notify(int previousState, int newState) {
        emit MediaPlayer1.OpenStateChanged(previousState, newState);
    }
};

} // namespace

class PlaybackPanelTest : public QObject {
    Q_OBJECT
private slots:
    void openAndCloseFollowTheNotification();
    void emptyPathIsHandedOverAgain();
    void anotherSelectedFileDoesNotReopen();
    void totalLabelOnEachNotification_data();
    void totalLabelOnEachNotification();
    void elapsedLabelOnEachTick_data();
    void elapsedLabelOnEachTick();
    void pollRunsOnlyWhilePlaying();
    void seekWhilePlayingShowsAtOnce();
};

void PlaybackPanelTest::openAndCloseFollowTheNotification() {
    Fixture f;
    f.CurrentPath = "/música/canción.mp3";
    QVERIFY(f.lbTotalTime.text().isEmpty());

    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    const std::vector<std::string> opened = {"SetFileName:/música/canción.mp3", "SetAutoStart:false"};
    QCOMPARE(f.MediaPlayer1.calls, opened);
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Close"));
    QCOMPARE(f.CmdOpen.accessibleName(), QStringLiteral("Cerrar"));
    QVERIFY(!f.PlayerOpen); // only the notification opens it
    QVERIFY(f.lbTotalTime.text().isEmpty());

    f.MediaPlayer1.duration = 125.6;
    emit f.MediaPlayer1.OpenStateChanged(int(player::OpenState::Closed), int(player::OpenState::Open));
    QVERIFY(f.PlayerOpen);
    QCOMPARE(f.lbTotalTime.text(), QStringLiteral("02:06"));

    f.MediaPlayer1.calls.clear();
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.MediaPlayer1.calls, std::vector<std::string>{"SetFileName:"});
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Open"));
    QCOMPARE(f.CmdOpen.accessibleName(), QStringLiteral("Abrir"));
    QVERIFY(f.PlayerOpen); // still open until the component reports it closed

    f.MediaPlayer1.duration = 0.0;
    emit f.MediaPlayer1.OpenStateChanged(int(player::OpenState::Open), int(player::OpenState::Closed));
    QVERIFY(!f.PlayerOpen);
    QCOMPARE(f.lbTotalTime.text(), QStringLiteral("00:00"));

    f.MediaPlayer1.calls.clear();
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.MediaPlayer1.calls, opened);
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Close"));
}

// The caption alone does not decide what a click does. After the first click it reads Close, yet
// with no notification received the second click makes the opening calls again instead of the
// single closing one.
void PlaybackPanelTest::emptyPathIsHandedOverAgain() {
    Fixture f;
    const std::vector<std::string> handedEmpty = {"SetFileName:", "SetAutoStart:false"};
    for (int click = 0; click < 2; ++click) {
        f.MediaPlayer1.calls.clear();
        QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
        QCOMPARE(f.MediaPlayer1.calls, handedEmpty);
        QCOMPARE(f.CmdOpen.text(), QStringLiteral("Close"));
        QVERIFY(!f.PlayerOpen);
    }
}

// The tag panel reads PlayerOpen to refuse a save: it stays set whichever file is selected.
void PlaybackPanelTest::anotherSelectedFileDoesNotReopen() {
    Fixture f;
    f.CurrentPath = "/m/a.mp3";
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    emit f.MediaPlayer1.OpenStateChanged(int(player::OpenState::Opening), int(player::OpenState::Open));

    f.CurrentPath = "/m/b.mp3";
    QVERIFY(f.PlayerOpen);
    f.MediaPlayer1.calls.clear();
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.MediaPlayer1.calls, std::vector<std::string>{"SetFileName:"});
    QVERIFY(f.PlayerOpen);
}

void PlaybackPanelTest::totalLabelOnEachNotification_data() {
    QTest::addColumn<int>("previousState");
    QTest::addColumn<int>("newState");
    QTest::addColumn<double>("duration");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("secs");
    QTest::addColumn<bool>("playerOpen");

    // The total comes from the duration whatever the new state is, so a close that still reports
    // 59.5 s shows 01:00. Minutes are not carried into hours: 36000 s gives 600:00. PlayerOpen
    // depends only on the new state being non-zero.
    QTest::newRow("opening") << 0 << 1 << 0.0 << "00:00" << 0 << 0 << true;
    QTest::newRow("open") << 1 << 2 << 125.6 << "02:06" << 2 << 6 << true;
    QTest::newRow("closed reports zero") << 2 << 0 << 0.0 << "00:00" << 0 << 0 << false;
    QTest::newRow("closed reports a length") << 2 << 0 << 59.5 << "01:00" << 1 << 0 << false;
    QTest::newRow("long file") << 1 << 2 << 36000.0 << "600:00" << 600 << 0 << true;
    QTest::newRow("any non-zero state is open") << 0 << 7 << 5.0 << "00:05" << 0 << 5 << true;
}

void PlaybackPanelTest::totalLabelOnEachNotification() {
    QFETCH(int, previousState);
    QFETCH(int, newState);
    QFETCH(double, duration);
    QFETCH(QString, total);
    QFETCH(int, minutes);
    QFETCH(int, secs);
    QFETCH(bool, playerOpen);

    Fixture f;
    // Starting from the opposite value makes the later check fail if the handler does not write
    // PlayerOpen at all.
    f.PlayerOpen = !playerOpen;
    f.MediaPlayer1.duration = duration;
    f.MediaPlayer1.position = 999.0; // the total label never reads the position
    emit f.MediaPlayer1.OpenStateChanged(previousState, newState);
    QCOMPARE(f.lbTotalTime.text(), total);
    QCOMPARE(f.PlayerOpen, playerOpen);
    QCOMPARE(f.Minutes, minutes);
    QCOMPARE(f.Seconds, secs);
    QVERIFY(f.lbElapsedTime.text().isEmpty());
}

void PlaybackPanelTest::elapsedLabelOnEachTick_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("secs");

    // Seconds are rounded before they are split, so 59.5 becomes 60 and shows as 01:00, not 00:60.
    // Below zero the label and the fields differ: -3.0 shows 00:00 while Seconds keeps -3.
    QTest::newRow("nothing open") << 0.0 << "00:00" << 0 << 0;
    QTest::newRow("0.4") << 0.4 << "00:00" << 0 << 0;
    QTest::newRow("0.6") << 0.6 << "00:01" << 0 << 1;
    QTest::newRow("59.5") << 59.5 << "01:00" << 1 << 0;
    QTest::newRow("negative") << -3.0 << "00:00" << 0 << -3;
    QTest::newRow("121:05") << 7265.0 << "121:05" << 121 << 5;
}

void PlaybackPanelTest::elapsedLabelOnEachTick() {
    QFETCH(double, position);
    QFETCH(QString, elapsed);
    QFETCH(int, minutes);
    QFETCH(int, secs);

    Fixture f;
    f.MediaPlayer1.position = position;
    f.MediaPlayer1.duration = 999.0;                          // the elapsed label never reads the duration
    // QTimer::timeout is a private signal that outside code cannot emit, so it is invoked by name;
    // the timer itself is never started here.
    QVERIFY(QMetaObject::invokeMethod(&f.Timer1, "timeout")); // one tick
    QCOMPARE(f.lbElapsedTime.text(), elapsed);
    QCOMPARE(f.Minutes, minutes);
    QCOMPARE(f.Seconds, secs);
    QVERIFY(f.lbTotalTime.text().isEmpty());
    QVERIFY(!f.PlayerOpen);
}

// The labels read what an always-running 60 ms poll would show, but Timer1 ticks only while the
// file plays, plus one tick after start and after each change of the open or playing state. The
// seek bar moves on the same tick, when the elapsed second changes.
void PlaybackPanelTest::pollRunsOnlyWhilePlaying() {
    Fixture f;
    auto& player = f.MediaPlayer1;
    QSignalSpy ticks(&f.Timer1, &QTimer::timeout);
    f.Timer1.start();
    QVERIFY(f.lbElapsedTime.text().isEmpty()); // blank before the first tick
    QTRY_COMPARE(f.lbElapsedTime.text(), QStringLiteral("00:00"));
    QVERIFY(!f.Timer1.isActive());
    QTest::qWait(300);
    QCOMPARE(ticks.count(), 1);

    // Open, paused at the start: one tick, then the poll sleeps.
    f.CurrentPath = "/m/a.mp3";
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    player.duration = 125.6;
    player.ShowOpen(f.CurrentPath, 125.6);
    QVERIFY(f.Timer1.isActive());
    QCOMPARE(f.Timer1.interval(), 60);
    QTRY_VERIFY(!f.Timer1.isActive());
    QTest::qWait(300);
    QCOMPARE(ticks.count(), 2);

    QCOMPARE(player.shownPositions, (std::vector<double>{0.0, 0.0})); // the ticks of start and open
    player.shownPositions.clear();
    player.ShowState(player::PlayState::Playing);
    player.position = 65.2;
    QTRY_COMPARE(f.lbElapsedTime.text(), QStringLiteral("01:05"));
    QCOMPARE(f.Minutes, std::int16_t(1));
    QCOMPARE(f.Seconds, std::int16_t(5));
    const int ticksAt65 = ticks.count();
    QTRY_VERIFY(ticks.count() >= ticksAt65 + 5); // it keeps polling while playing
    QVERIFY(f.Timer1.isActive());
    QCOMPARE(player.shownPositions, std::vector<double>{65.2}); // the bar moved once for 01:05
    player.position = 66.0;
    QTRY_COMPARE(f.lbElapsedTime.text(), QStringLiteral("01:06"));
    QCOMPARE(player.shownPositions, (std::vector<double>{65.2, 66.0}));

    // A pause keeps the poll for the tick that shows where it stopped, the bar with it.
    player.position = 66.3;
    player.ShowState(player::PlayState::Paused);
    QTRY_VERIFY(!f.Timer1.isActive());
    QCOMPARE(player.shownPositions.back(), 66.3);
    const int ticksPaused = ticks.count();
    QTest::qWait(300);
    QCOMPARE(ticks.count(), ticksPaused);

    // A seek while paused shows at once, without waking the poll.
    player.SeekTo(30.0);
    QCOMPARE(f.lbElapsedTime.text(), QStringLiteral("00:30"));
    QCOMPARE(player.shownPositions.back(), 30.0);
    QVERIFY(!f.Timer1.isActive());

    // A close: the tick after it brings the label to "00:00".
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    player.ShowOpen({}, 0.0);
    QCOMPARE(f.lbElapsedTime.text(), QStringLiteral("00:30")); // until the last tick
    QVERIFY(f.Timer1.isActive());
    const int ticksAtClose = ticks.count();
    QTRY_COMPARE(f.lbElapsedTime.text(), QStringLiteral("00:00"));
    QCOMPARE(ticks.count(), ticksAtClose + 1);
    QVERIFY(!f.Timer1.isActive());
}

// A seek while playing shows at once too, and the poll goes on at its pace.
void PlaybackPanelTest::seekWhilePlayingShowsAtOnce() {
    Fixture f;
    auto& player = f.MediaPlayer1;
    player.ShowOpen("/m/a.mp3", 125.6);
    player.ShowState(player::PlayState::Playing);
    QVERIFY(f.Timer1.isActive());
    player.position = 3.0;
    QTRY_COMPARE(f.lbElapsedTime.text(), QStringLiteral("00:03"));
    player.SeekTo(100.0);
    QCOMPARE(f.lbElapsedTime.text(), QStringLiteral("01:40"));
    QCOMPARE(player.shownPositions.back(), 100.0);
    QVERIFY(f.Timer1.isActive());
}

QTEST_MAIN(PlaybackPanelTest)
#include "test_playback_panel.moc"
