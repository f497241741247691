// The player component's own logic, against a back end that plays nothing and reports only what
// the test raises: the controls' and the remote control's requests, auto-start, stop, seeks, the
// volume and the counted length. test_player_opening has which file is open and the failures; what
// only GStreamer can show is tested on the real back end: the length of real files and seeks
// landing (test_media_player_component), sound (test_player_sound), the real pipeline's failures
// and threads (test_player_pipeline).
#include "tests/support/fake_back_end_player.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <filesystem>

namespace fs = std::filesystem;
using player::OpenState;
using player::PlayState;
using test::Argument;
using test::OpenCall;
using test::Settle;

namespace {

const fs::path Fixtures = MP3_FIXTURE_DIR;
const fs::path ThreeSeconds = Fixtures / "tone-3s.mp3";
const fs::path TwoMinutesFive = Fixtures / "tone-2m05.6s.mp3";
const fs::path VbrNinety = Fixtures / "vbr-90s-no-header.mp3"; // 3,447 frames: 90.04 s
const fs::path NotAudio = fs::path(MP3_TEST_DATA_DIR) / "not-audio.mp3";

using Fixture = test::FakeBackEndPlayer;

} // namespace

class PlayerLogicTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutAndClosedControls();
    void requestsWhileClosedDoNothing();
    void opensWithTheVolumeAndMuteShown();
    void autoStartIsReadWhenTheFileIsOpen_data();
    void autoStartIsReadWhenTheFileIsOpen();
    void playPauseAndSpaceAsk();
    void playIsNotAToggle();
    void togglesCountBeforeTheBackEndTells();
    void stopWaitsAtTheStart();
    void stopIsNotUndoneByALatePlaying();
    void seekBarClickSeeks();
    void seekToIsClampedToTheFile_data();
    void seekToIsClampedToTheFile();
    void volumeAndMuteReachTheBackEnd();
    void countedLengthStands();
    void lengthFromTheBackEndWithoutACount();
    void countOfAnEarlierFileIsDropped();
};

void PlayerLogicTest::initTestCase() {
    QVERIFY2(fs::exists(ThreeSeconds), "fixtures are built with the test");
    QVERIFY2(test::LoadedFakeBackEndModule() != nullptr, qPrintable(test::FakeBackEndPath()));
}

void PlayerLogicTest::layoutAndClosedControls() {
    Fixture f;
    QCOMPARE(f.MediaPlayer1.objectName(), QStringLiteral("MediaPlayer1"));
    QCOMPARE(f.MediaPlayer1.size(), QSize(329, 41));
    for (const char* name : {"PlayPause", "Stop", "Seek", "Volume", "Mute"}) {
        auto* control = f.Find<QWidget>(name);
        QVERIFY2(control != nullptr, name);
        QVERIFY2(!control->isEnabled(), name);
        QVERIFY2(!control->toolTip().isEmpty(), name);
    }
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
}

// The remote control's requests find nothing to act on, and no back end is made for them.
void PlayerLogicTest::requestsWhileClosedDoNothing() {
    Fixture f;
    // Its back end was made and warmed up after the player's first paint, before any file.
    QCOMPARE(f.BackEnd().calls, QStringList{QStringLiteral("Prepare")});
    const int made = test::LoadedFakeBackEndModule()->MadeCount();
    f.MediaPlayer1.Play();
    f.MediaPlayer1.Pause();
    f.MediaPlayer1.PlayPause();
    f.MediaPlayer1.Stop();
    f.MediaPlayer1.SeekTo(1.0);
    f.MediaPlayer1.ShowPosition(1.0);
    QCOMPARE(test::LoadedFakeBackEndModule()->MadeCount(), made);
    QCOMPARE(f.BackEnd().calls, QStringList{QStringLiteral("Prepare")});
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QCOMPARE(f.SeekBar()->value(), 0);
    QVERIFY(f.MediaPlayer1.OpenFileName().empty());
    QVERIFY(!f.MediaPlayer1.OpenFileTag());
    QVERIFY(f.states.isEmpty() && f.playStates.isEmpty() && f.seeked.isEmpty());

    // The volume is the one request that counts while closed.
    QSignalSpy volumes(&f.MediaPlayer1, &player::PlayerComponent::VolumeChanged);
    f.MediaPlayer1.SetVolume(150);
    QCOMPARE(f.MediaPlayer1.Volume(), 100);
    f.MediaPlayer1.SetVolume(-3);
    QCOMPARE(f.MediaPlayer1.Volume(), 0);
    QCOMPARE(f.Find<QSlider>("Volume")->value(), 0);
    QCOMPARE(volumes.size(), 1);
    QCOMPARE(volumes.last().at(0).toInt(), 0);
}

// The volume chosen before the first file is the one it opens with (the mute button waits for a
// file); the file is the open one, for the remote control, only once the back end says it is open.
void PlayerLogicTest::opensWithTheVolumeAndMuteShown() {
    Fixture f;
    f.Find<QSlider>("Volume")->setValue(40);
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(false);
    QCOMPARE(f.states.size(), 1);
    QCOMPARE(f.states.first(), (QList<QVariant>{0, int(OpenState::Opening)}));
    Settle();
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Open")), QStringList{OpenCall(ThreeSeconds, 40)});
    QCOMPARE(f.states.size(), 1); // opening until the back end says otherwise
    QVERIFY(f.MediaPlayer1.OpenFileName().empty());
    QVERIFY(!f.PlayPause()->isEnabled());
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);

    f.BackEnd().position = 0;
    f.Events().BackEnd_Opened(f.Ticket());
    QCOMPARE(f.states.size(), 2);
    QCOMPARE(f.states.last(), (QList<QVariant>{int(OpenState::Opening), int(OpenState::Open)}));
    QCOMPARE(f.MediaPlayer1.OpenFileName(), ThreeSeconds);
    QCOMPARE(f.MediaPlayer1.OpenFileTag().has_value(), tag::ReadTrailer(ThreeSeconds).has_value());
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Paused);
    QVERIFY(f.PlayPause()->isEnabled());
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    QVERIFY(!f.Find("Mute")->isChecked());
    QCOMPARE(f.Find<QSlider>("Volume")->value(), 40);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);
    QCOMPARE(f.SeekBar()->maximum(), qRound(f.MediaPlayer1.DurationSeconds() * 1000));
    QVERIFY(f.BackEnd().Calls(QStringLiteral("Play")).isEmpty());
    QVERIFY(f.failures.isEmpty());
}

void PlayerLogicTest::autoStartIsReadWhenTheFileIsOpen_data() {
    QTest::addColumn<QString>("setting"); // when SetAutoStart is called, and with what
    QTest::addColumn<bool>("plays");
    QTest::newRow("never set") << "" << true;
    QTest::newRow("on after the path") << "after:on" << true;
    QTest::newRow("off after the path") << "after:off" << false;
    QTest::newRow("off before the path") << "before:off" << false;
    QTest::newRow("off, then on while opening") << "after:off,opening:on" << true;
    QTest::newRow("on, then off while opening") << "after:on,opening:off" << false;
}

void PlayerLogicTest::autoStartIsReadWhenTheFileIsOpen() {
    QFETCH(QString, setting);
    QFETCH(bool, plays);
    Fixture f;
    const auto set = [&](const QString& when) {
        for (const QString& step : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (step.section(QLatin1Char(':'), 0, 0) == when) {
                f.MediaPlayer1.SetAutoStart(step.endsWith(QLatin1String(":on")));
            }
        }
    };
    set(QStringLiteral("before"));
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    set(QStringLiteral("after"));
    Settle();
    set(QStringLiteral("opening"));
    const qsizetype asked =
        f.BackEnd().Calls(QStringLiteral("Play")).size() + f.BackEnd().Calls(QStringLiteral("Pause")).size();
    f.Events().BackEnd_Opened(f.Ticket());
    QCOMPARE(test::WillPlay(f.BackEnd().calls), plays);
    // The open's report asks for nothing: the back end plays, or waits, as it was told with the file.
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Play")).size() +
                 f.BackEnd().Calls(QStringLiteral("Pause")).size(),
             asked);
    // Until the back end says it plays, it is paused.
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Paused);
}

// The button and Space toggle: each asks the back end for the opposite of the state last asked
// for; what is shown is what the back end then says.
void PlayerLogicTest::playPauseAndSpaceAsk() {
    Fixture f;
    f.Open(ThreeSeconds);
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Play"));
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    const auto shownBefore = f.playStates.size();
    f.BackEnd().position = 1200;
    f.Playing(true);
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Pausar"));
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Playing);
    QCOMPARE(f.playStates.size(), shownBefore + 1);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 1.2);

    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));
    f.MediaPlayer1.activateWindow();
    f.Find<QSlider>("Volume")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Pause"));
    f.BackEnd().position = 1700;
    f.Playing(false);
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Paused);
    QCOMPARE(f.SeekBar()->value(), 1700); // where it paused
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 1.7);
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QCOMPARE(f.playStates.size(), shownBefore + 2);
}

// The remote control's Play and Pause say what they want: two Plays sent before the back end has
// told the first are not a toggle undone.
void PlayerLogicTest::playIsNotAToggle() {
    Fixture f;
    f.Open(ThreeSeconds);
    f.MediaPlayer1.Play();
    f.MediaPlayer1.Play();
    f.MediaPlayer1.Pause();
    f.MediaPlayer1.PlayPause();
    QCOMPARE(f.BackEnd().calls.mid(f.BackEnd().calls.size() - 4),
             (QStringList{QStringLiteral("Play"), QStringLiteral("Play"), QStringLiteral("Pause"),
                          QStringLiteral("Play")}));
}

// Toggles sent faster than the back end tells its state each count (an odd number plays), and a
// file played to its end plays at the next toggle; an end reported for an earlier open changes
// nothing.
void PlayerLogicTest::togglesCountBeforeTheBackEndTells() {
    Fixture f;
    f.Open(ThreeSeconds);
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    }
    QCOMPARE(f.BackEnd().calls.mid(f.BackEnd().calls.size() - 5),
             (QStringList{QStringLiteral("Play"), QStringLiteral("Pause"), QStringLiteral("Play"),
                          QStringLiteral("Pause"), QStringLiteral("Play")}));
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir")); // until the back end says it plays
    f.Playing(true);

    f.Events().BackEnd_Ended(f.Ticket() - 1);
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Pause"));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Play"));

    f.Playing(false);
    f.Events().BackEnd_PositionChanged(f.Ticket(), 0);
    f.Events().BackEnd_Ended(f.Ticket());
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Paused);
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Play"));
}

// Stop is shown at once, before the back end has told it; the back end's return to the start
// is shown as a jump, and the next Play ends the stop.
void PlayerLogicTest::stopWaitsAtTheStart() {
    Fixture f;
    f.Open(ThreeSeconds, true);
    f.BackEnd().position = 800;
    f.Playing(true);
    const auto shownBefore = f.playStates.size();
    QTest::mouseClick(f.Find("Stop"), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Stop"));
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QCOMPARE(f.playStates.size(), shownBefore + 1);

    f.BackEnd().position = 0;
    f.Events().BackEnd_PositionChanged(f.Ticket(), 0);
    f.Playing(false);
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QCOMPARE(f.playStates.size(), shownBefore + 1);
    QCOMPARE(f.seeked.size(), 1);
    QCOMPARE(f.seeked.last().at(0).toDouble(), 0.0);
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QCOMPARE(f.SeekBar()->value(), 0);
    QCOMPARE(f.LastState(), int(OpenState::Open));

    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Play"));
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Paused);
    f.Playing(true);
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Playing);
    QVERIFY(f.failures.isEmpty());
}

// A stop asked after Play, but before the back end said it plays, stands when that word arrives.
void PlayerLogicTest::stopIsNotUndoneByALatePlaying() {
    Fixture f;
    f.Open(ThreeSeconds);
    f.MediaPlayer1.Play();
    f.MediaPlayer1.Stop();
    f.Playing(true);
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    f.Playing(false);
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Stop"));

    // The remote control's Play ends the stop as the button does.
    f.MediaPlayer1.Play();
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Paused);
    f.Playing(true);
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Playing);
}

void PlayerLogicTest::seekBarClickSeeks() {
    Fixture f;
    f.Open(ThreeSeconds);
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));
    auto* seek = f.SeekBar();
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() * 3 / 4, seek->height() / 2));
    const QStringList seeks = f.BackEnd().Calls(QStringLiteral("Seek"));
    QCOMPARE(seeks.size(), 1);
    const qint64 asked = Argument(seeks.first());
    QVERIFY2(asked > 1500 && asked < 2900, qPrintable(seeks.first()));

    f.BackEnd().position = asked;
    f.Events().BackEnd_PositionChanged(f.Ticket(), asked);
    QCOMPARE(f.seeked.size(), 1);
    QVERIFY(f.MediaPlayer1.PositionSeconds() > 1.5);
    QVERIFY(f.MediaPlayer1.PositionSeconds() < 2.9);
    QCOMPARE(f.SeekBar()->value(), int(asked));
}

void PlayerLogicTest::seekToIsClampedToTheFile_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("asked"); // ms
    QTest::newRow("inside") << 1.25 << 1250;
    QTest::newRow("before the start") << -4.0 << 0;
    QTest::newRow("past the end") << 99.0 << -1; // the file's length
}

// The remote control's seek is clamped to the file and shown on the bar at once; the jump is
// told when the back end reports it.
void PlayerLogicTest::seekToIsClampedToTheFile() {
    QFETCH(double, seconds);
    QFETCH(int, asked);
    Fixture f;
    f.Open(ThreeSeconds);
    const qint64 expected = asked >= 0 ? asked : qRound64(f.MediaPlayer1.DurationSeconds() * 1000);
    f.MediaPlayer1.SeekTo(seconds);
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Seek")), QStringList{QStringLiteral("Seek:%1").arg(expected)});
    QCOMPARE(f.SeekBar()->value(), int(expected));
    QVERIFY(f.seeked.isEmpty());
    f.Events().BackEnd_PositionChanged(f.Ticket(), expected);
    QCOMPARE(f.seeked.size(), 1);
    QCOMPARE(f.seeked.last().at(0).toDouble(), double(expected) / 1000.0);

    // The window's clock moves the bar while a file is open, and not once it is closed.
    f.MediaPlayer1.ShowPosition(0.5);
    QCOMPARE(f.SeekBar()->value(), 500);
    f.MediaPlayer1.SetFileName({});
    f.MediaPlayer1.ShowPosition(2.0);
    QCOMPARE(f.SeekBar()->value(), 0);
}

// The volume bar and the mute button reach the back end of the open file, and the remote
// control hears of the volume as of the bar.
void PlayerLogicTest::volumeAndMuteReachTheBackEnd() {
    Fixture f;
    f.Open(ThreeSeconds, true);
    QSignalSpy volumes(&f.MediaPlayer1, &player::PlayerComponent::VolumeChanged);
    f.Find<QSlider>("Volume")->setValue(50);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("SetVolume:50"));
    QCOMPARE(f.MediaPlayer1.Volume(), 50);
    QCOMPARE(volumes.size(), 1);
    QTest::mouseClick(f.Find("Mute"), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("SetMuted:true"));
    QTest::mouseClick(f.Find("Mute"), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("SetMuted:false"));
    f.MediaPlayer1.SetVolume(120);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("SetVolume:100"));
    QCOMPARE(volumes.last().at(0).toInt(), 100);

    // The next file opens as the bar and the button show.
    f.MediaPlayer1.SetVolume(30);
    QTest::mouseClick(f.Find("Mute"), Qt::LeftButton);
    f.Give(TwoMinutesFive);
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Open")).last(), OpenCall(TwoMinutesFive, 30, true));
}

// The frames' count is the length: handed to the back end and shown, and a later estimate of the
// back end's does not undo it.
void PlayerLogicTest::countedLengthStands() {
    Fixture f;
    f.Open(VbrNinety);
    // The estimate from the file's head first, then the count.
    const QStringList counts = f.BackEnd().Calls(QStringLiteral("SetDuration"));
    QCOMPARE(counts.size(), 2);
    const qint64 counted = Argument(counts.last());
    QVERIFY2(qAbs(counted - 90044) <= 1, qPrintable(counts.last()));
    QCOMPARE(qRound64(f.MediaPlayer1.DurationSeconds() * 1000), counted);
    QCOMPARE(f.SeekBar()->maximum(), int(counted));

    const auto told = f.durations.size();
    f.BackEnd().duration = 95000; // as GStreamer would guess on while playing
    f.Events().BackEnd_DurationChanged(f.Ticket(), 95000);
    QCOMPARE(f.durations.size(), told);
    QCOMPARE(qRound64(f.MediaPlayer1.DurationSeconds() * 1000), counted);
    QCOMPARE(f.SeekBar()->maximum(), int(counted));
    f.MediaPlayer1.SeekTo(100.0);
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Seek")).last(), QStringLiteral("Seek:%1").arg(counted));
}

// A file whose frames cannot be counted shows the length the back end finds.
void PlayerLogicTest::lengthFromTheBackEndWithoutACount() {
    Fixture f;
    f.Open(NotAudio);
    QVERIFY(f.BackEnd().Calls(QStringLiteral("SetDuration")).isEmpty());
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    f.BackEnd().duration = 5000;
    f.Events().BackEnd_DurationChanged(f.Ticket(), 5000);
    QCOMPARE(f.durations.size(), 1);
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 5.0);
    QCOMPARE(f.SeekBar()->maximum(), 5000);
}

// The next file given stops the count of the one before: no length of it reaches the next one.
void PlayerLogicTest::countOfAnEarlierFileIsDropped() {
    Fixture f;
    f.MediaPlayer1.SetFileName(VbrNinety);
    player::DiskThreads().waitForDone();
    QCoreApplication::processEvents(); // the file reaches the back end
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Open")).size(), 1);
    f.Events().BackEnd_Opened(f.Ticket()); // and its count starts
    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    Settle();
    f.Events().BackEnd_Opened(f.Ticket());
    Settle();
    const QStringList& calls = f.BackEnd().calls;
    const qsizetype secondOpen = calls.lastIndexOf(OpenCall(TwoMinutesFive, 100, false, true));
    QVERIFY(secondOpen > 0);
    const QStringList counts = calls.mid(secondOpen).filter(QStringLiteral("SetDuration"));
    QVERIFY(!counts.isEmpty());
    for (const QString& count : counts)
        QVERIFY2(qAbs(Argument(count) - 125600) < 400, qPrintable(count));
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
}

QTEST_MAIN(PlayerLogicTest)
#include "test_player_logic.moc"
