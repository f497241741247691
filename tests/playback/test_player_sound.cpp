// What the player sounds like at the sound server, on the real back end: the stream's volume, Play
// heard at once, the end of the file, a video's sound.
#include "player/media_player_component.h"
#include "tests/support/panel_wiring.h"
#include "tests/support/real_player.h"
#include "tests/support/sound_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = MP3_FIXTURE_DIR;
const fs::path ThreeSeconds = Fixtures / "tone-3s.mp3";
const fs::path TwoMinutesFive = Fixtures / "tone-2m05.6s.mp3";
const fs::path VideoAndSound = Fixtures / "video-and-sound.mp3";

using Fixture = test::RealPlayer;
using test::Patience;

// The one stream playing at the sound server, as `pactl` tells it: its volume in percent of the
// server's scale and whether it is muted; a percent of -1 when no stream plays.
struct ServerStream {
    int percent = -1;
    bool muted = false;
};

ServerStream PlayingStream() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(5000);
    ServerStream stream;
    for (const QString& line : QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString field = line.trimmed();
        if (field.startsWith(QLatin1String("Mute:")))
            stream.muted = field.endsWith(QLatin1String("yes"));
        if (field.startsWith(QLatin1String("Volume:")))
            stream.percent = field.section(QLatin1Char('/'), 1, 1).remove(QLatin1Char('%')).trimmed().toInt();
    }
    return stream;
}

// Whether this process is a client of the sound server.
bool ConnectedToTheServer() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("clients")});
    pactl.waitForFinished(5000);
    const QString ours =
        QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
    return QString::fromUtf8(pactl.readAllStandardOutput()).contains(ours);
}

} // namespace

class PlayerSoundTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void volumeIsTheSoundServersOwn();
    void stopAndTheEndReturnToTheStart();
    void playSoundsAtOnceAfterAWait_data();
    void playSoundsAtOnceAfterAWait();
    void videoBesideTheSoundPlaysTheSoundOnly();
    void firstFileAfterTheWarmUpIsHeard();

private:
    std::unique_ptr<test::SoundServer> sound;
};

void PlayerSoundTest::initTestCase() {
    sound = std::make_unique<test::SoundServer>();
    QVERIFY2(sound->Ready(), "the test's sound server (pulseaudio) did not start");
    QVERIFY2(fs::exists(ThreeSeconds), "fixtures are built with the test");
}

// The volume bar and the mute button reach the stream's volume at the sound server, the one the
// desktop's sound settings show, along the cubic curve: the bar's middle is the middle of the
// server's scale, not an eighth of it.
void PlayerSoundTest::volumeIsTheSoundServersOwn() {
    Fixture f;
    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    f.MediaPlayer1.SetAutoStart(true);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(PlayingStream().percent, 100, Patience);

    f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Volume"))->setValue(50);
    QTRY_COMPARE_WITH_TIMEOUT(PlayingStream().percent, 50, Patience);
    QTest::mouseClick(f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("Mute")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(PlayingStream().muted, Patience);
    QTest::mouseClick(f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("Mute")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!PlayingStream().muted, Patience);
    QCOMPARE(PlayingStream().percent, 50);
    QVERIFY(f.failures.isEmpty());
}

// Stop, and playing to the end, leave the file open and waiting at its start for Play.
void PlayerSoundTest::stopAndTheEndReturnToTheStart() {
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(true);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QTest::mouseClick(f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("Stop")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds(), 0.0, Patience);

    f.MediaPlayer1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));
    auto* seek = f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Seek"));
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() * 2 / 3, seek->height() / 2));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Pausar"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds(), 0.0, Patience);
    QCOMPARE(seek->value(), 0);
    QCOMPARE(f.LastState(), int(player::OpenState::Open));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton); // and it plays again
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QVERIFY(f.failures.isEmpty());
}

void PlayerSoundTest::playSoundsAtOnceAfterAWait_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("secondAfterPlay"); // the elapsed label a second after Play
    QTest::newRow("after Abrir") << "open"
                                 << "00:01";
    QTest::newRow("after Stop") << "stop"
                                << "00:01";
    QTest::newRow("after the end") << "end"
                                   << "00:01";
    QTest::newRow("after a seek while paused") << "seek"
                                               << "01:01";
}

// However long the file waited, Play is heard at once and the elapsed time runs from there; the
// place the user chose while it waited is where it plays from.
void PlayerSoundTest::playSoundsAtOnceAfterAWait() {
    QFETCH(QString, before);
    QFETCH(QString, secondAfterPlay);
    test::SoundMonitor monitor;
    QVERIFY2(monitor.Started(), "parec did not start");
    QStringList failures;
    test::PanelRig<player::MediaPlayerComponent> f(
        nullptr, [&failures](QWidget*, const QString& text) { failures << text; });
    f.CurrentPath = before == "end" ? ThreeSeconds : TwoMinutesFive;
    auto* playPause = f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("PlayPause"));
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(playPause->isEnabled(), Patience);

    if (before == "stop" || before == "end") {
        QTest::mouseClick(playPause, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.5, Patience);
        if (before == "stop") {
            QTest::mouseClick(f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("Stop")), Qt::LeftButton);
        }
        QTRY_COMPARE_WITH_TIMEOUT(playPause->toolTip(), QStringLiteral("Reproducir"), Patience);
        QTRY_COMPARE_WITH_TIMEOUT(f.lbElapsedTime.text(), QStringLiteral("00:00"), Patience);
    } else if (before == "seek") {
        f.MediaPlayer1.SeekTo(60.0);
        QTRY_COMPARE_WITH_TIMEOUT(f.lbElapsedTime.text(), QStringLiteral("01:00"), Patience);
    }
    QTest::qWait(2000);

    monitor.Arm();
    QElapsedTimer sincePlay;
    sincePlay.start();
    QTest::mouseClick(playPause, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.lbElapsedTime.text(), secondAfterPlay, Patience);
    const qint64 labelAfter = sincePlay.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.HeardAfter().has_value(), Patience);
    const qint64 soundAfter = *monitor.HeardAfter();
    QVERIFY2(soundAfter <= 250, qPrintable(QStringLiteral("first sound %1 ms after Play").arg(soundAfter)));
    QVERIFY2(labelAfter <= 900,
             qPrintable(QStringLiteral("%1 shown %2 ms after Play").arg(secondAfterPlay).arg(labelAfter)));
    QVERIFY(failures.isEmpty());
}

void PlayerSoundTest::videoBesideTheSoundPlaysTheSoundOnly() {
    Fixture f;
    f.MediaPlayer1.SetFileName(VideoAndSound);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(player::OpenState::Open), Patience);
    QVERIFY2(qAbs(f.MediaPlayer1.DurationSeconds() - 4.0) < 0.2,
             qPrintable(QString::number(f.MediaPlayer1.DurationSeconds())));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.5, Patience);
    QCOMPARE(PlayingStream().percent, 100);
    // Played to its end, it waits at the start as a sound file does.
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"), Patience);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QCOMPARE(f.LastState(), int(player::OpenState::Open));
    QVERIFY(f.failures.isEmpty());
}

// The warm-up after the first paint readies the first file's pipeline on silence, through a sink
// of its own, and leaves it connected to the sound server with no stream there: the first file is
// heard through the desktop's output all the same.
void PlayerSoundTest::firstFileAfterTheWarmUpIsHeard() {
    test::SoundMonitor monitor;
    QVERIFY2(monitor.Started(), "parec did not start");
    Fixture f;
    f.MediaPlayer1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));
    QTRY_VERIFY_WITH_TIMEOUT(ConnectedToTheServer(), Patience);
    QCOMPARE(PlayingStream().percent, -1);

    monitor.Arm();
    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    f.MediaPlayer1.SetAutoStart(true);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.HeardAfter().has_value(), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
    QVERIFY2(f.failures.isEmpty(), qPrintable(f.failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(PlayerSoundTest)
#include "test_player_sound.moc"
