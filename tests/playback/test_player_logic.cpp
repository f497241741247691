// The player component's own logic, against a back end that plays nothing and reports only what
// the test raises: tickets, auto-start, stop, the counted length, failures and the latest request.
// What only GStreamer can show is tested on the real back end: the length of real files and seeks
// landing (test_media_player_component), sound (test_player_sound), the real pipeline's failures
// and threads (test_player_pipeline).
#include "playback/file_source.h"
#include "playback/media_player_component.h"
#include "playback/playback_failure.h"
#include "playback/stream_length.h"
#include "tests/support/failure_text.h"
#include "tests/support/fake_back_end.h"
#include "tests/support/panel_wiring.h"

#include <QApplication>
#include <QFile>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <variant>

namespace fs = std::filesystem;
using playback::FailureReason;
using playback::OpenState;
using playback::PlayState;

namespace {

const QString FakeModule = QStringLiteral(MP3_FAKE_BACK_END);
const fs::path Fixtures = MP3_FIXTURE_DIR;
const fs::path ThreeSeconds = Fixtures / "tone-3s.mp3";
const fs::path TwoMinutesFive = Fixtures / "tone-2m05.6s.mp3";
const fs::path VbrNinety = Fixtures / "vbr-90s-no-header.mp3"; // 3,447 frames: 90.04 s
const fs::path NotAudio = fs::path(MP3_TEST_DATA_DIR) / "not-audio.mp3";

// The fake module's side for the test, loaded once: the component loads the same instance.
test::FakeBackEndModule* module = nullptr;

// Lets what the component handed to Qt's pool finish (opening a file and reading its head, then
// counting its frames, which starts once the opened file is back) and delivers what it sent back
// to the window's thread.
void Settle() {
    for (int round = 0; round < 2; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// The length the component estimates from the file's head, before its frames are counted.
qint64 EstimateOf(const fs::path& path) {
    const auto opened = playback::OpenFileSource(path);
    const auto* source = std::get_if<playback::FileSource>(&opened);
    return source ? playback::ReadStreamLengthMs(source->Descriptor()).value_or(0) : 0;
}

// The back end's Open as the fake records it.
QString OpenCall(const fs::path& path, int volume = 100, bool muted = false) {
    return QStringLiteral("Open:%1:%2:%3")
        .arg(EstimateOf(path))
        .arg(volume)
        .arg(muted ? QStringLiteral("muted") : QStringLiteral("sound"));
}

// The argument of a recorded call, as a number: "Seek:1250" gives 1250.
qint64 Argument(const QString& call) {
    return call.section(QLatin1Char(':'), 1, 1).toLongLong();
}

// The component on the fake back end, shown (the seek bar moves by whole pixels), its failure box
// replaced by a record of the texts it would show.
struct Fixture {
    Fixture() { MediaPlayer1.show(); }

    QStringList failures;
    playback::MediaPlayerComponent MediaPlayer1{
        nullptr, [this](QWidget*, const QString& text) { failures << text; }, {FakeModule}};
    QSignalSpy states{&MediaPlayer1, &playback::PlayerComponent::OpenStateChanged};
    QSignalSpy playStates{&MediaPlayer1, &playback::PlayerComponent::PlayingStateChanged};
    QSignalSpy seeked{&MediaPlayer1, &playback::PlayerComponent::Seeked};
    QSignalSpy durations{&MediaPlayer1, &playback::PlayerComponent::DurationChanged};

    test::FakeBackEnd& BackEnd() const { return *module->Made(); }
    playback::PlayerBackEndEvents& Events() const { return BackEnd().events; }
    playback::OpenTicket Ticket() const { return BackEnd().ticket; }
    int LastState() const { return states.isEmpty() ? -1 : states.last().at(1).toInt(); }
    template <typename Control = QToolButton> Control* Find(const char* name) const {
        return MediaPlayer1.findChild<Control*>(QLatin1String(name));
    }
    QToolButton* PlayPause() const { return Find("PlayPause"); }
    QSlider* SeekBar() const { return Find<QSlider>("Seek"); }

    // Gives `path` and lets it reach the back end, which has not said yet that it is open.
    void Give(const fs::path& path, bool autoStart = false) {
        MediaPlayer1.SetFileName(path);
        MediaPlayer1.SetAutoStart(autoStart);
        Settle();
    }
    // And the back end says so.
    void Open(const fs::path& path, bool autoStart = false) {
        Give(path, autoStart);
        Events().BackEnd_Opened(Ticket());
    }
    void Playing(bool playing) { Events().BackEnd_PlayingChanged(Ticket(), playing); }
};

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
    void stopWaitsAtTheStart();
    void stopIsNotUndoneByALatePlaying();
    void seekBarClickSeeks();
    void seekToIsClampedToTheFile_data();
    void seekToIsClampedToTheFile();
    void volumeAndMuteReachTheBackEnd();
    void countedLengthStands();
    void lengthFromTheBackEndWithoutACount();
    void countOfAnEarlierFileIsDropped();
    void closeReportsClosed();
    void closeDuringPreroll();
    void latestFileGivenWins();
    void eventOfAnEarlierOpenIsIgnored_data();
    void eventOfAnEarlierOpenIsIgnored();
    void backEndFailureReturnsToClosed_data();
    void backEndFailureReturnsToClosed();
    void fileRefusedBeforeTheBackEnd_data();
    void fileRefusedBeforeTheBackEnd();
    void missingOrBrokenModuleFails_data();
    void missingOrBrokenModuleFails();
    void nameThatIsNotUtf8Opens();
    void failureBoxOffersOpenAgain_data();
    void failureBoxOffersOpenAgain();
    void backEndGoesWithTheComponent();
};

void PlayerLogicTest::initTestCase() {
    QVERIFY2(fs::exists(ThreeSeconds), "fixtures are built with the test");
    QPluginLoader loader(FakeModule);
    module = qobject_cast<test::FakeBackEndModule*>(loader.instance());
    QVERIFY2(module != nullptr, qPrintable(loader.errorString()));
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
    const int made = module->MadeCount();
    f.MediaPlayer1.Play();
    f.MediaPlayer1.Pause();
    f.MediaPlayer1.PlayPause();
    f.MediaPlayer1.Stop();
    f.MediaPlayer1.SeekTo(1.0);
    f.MediaPlayer1.ShowPosition(1.0);
    QCOMPARE(module->MadeCount(), made);
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QCOMPARE(f.SeekBar()->value(), 0);
    QVERIFY(f.MediaPlayer1.OpenFileName().empty());
    QVERIFY(!f.MediaPlayer1.OpenFileTag());
    QVERIFY(f.states.isEmpty() && f.playStates.isEmpty() && f.seeked.isEmpty());

    // The volume is the one request that counts while closed.
    QSignalSpy volumes(&f.MediaPlayer1, &playback::PlayerComponent::VolumeChanged);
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
    QVERIFY(f.BackEnd().Calls(QStringLiteral("Play")).isEmpty()); // nothing plays before it is open
    f.Events().BackEnd_Opened(f.Ticket());
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Play")).size(), plays ? 1 : 0);
    QVERIFY(f.BackEnd().Calls(QStringLiteral("PlayPause")).isEmpty());
    // Until the back end says it plays, it is paused.
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Paused);
}

// The button and Space ask the back end to toggle; what is shown is what the back end then says.
void PlayerLogicTest::playPauseAndSpaceAsk() {
    Fixture f;
    f.Open(ThreeSeconds);
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("PlayPause")).size(), 1);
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
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("PlayPause")).size(), 2);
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
                          QStringLiteral("PlayPause")}));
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
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("PlayPause"));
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
    QSignalSpy volumes(&f.MediaPlayer1, &playback::PlayerComponent::VolumeChanged);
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
    const QStringList counts = f.BackEnd().Calls(QStringLiteral("SetDuration"));
    QCOMPARE(counts.size(), 1);
    const qint64 counted = Argument(counts.first());
    QVERIFY2(qAbs(counted - 90044) <= 1, qPrintable(counts.first()));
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
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents(); // the file reaches the back end and its count starts
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Open")).size(), 1);
    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    Settle();
    const QStringList& calls = f.BackEnd().calls;
    const qsizetype secondOpen = calls.lastIndexOf(OpenCall(TwoMinutesFive));
    QVERIFY(secondOpen > 0);
    const QStringList counts = calls.mid(secondOpen).filter(QStringLiteral("SetDuration"));
    QCOMPARE(counts.size(), 1);
    QVERIFY2(qAbs(Argument(counts.first()) - 125600) < 400, qPrintable(counts.first()));
    f.Events().BackEnd_Opened(f.Ticket());
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
}

void PlayerLogicTest::closeReportsClosed() {
    Fixture f;
    f.Open(ThreeSeconds, true);
    f.BackEnd().position = 150;
    f.Playing(true);

    f.MediaPlayer1.SetFileName({});
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Close"));
    QCOMPARE(f.BackEnd().Descriptor(), -1);
    QCOMPARE(f.states.last(), (QList<QVariant>{int(OpenState::Open), 0}));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QVERIFY(f.MediaPlayer1.OpenFileName().empty());
    QVERIFY(!f.PlayPause()->isEnabled());
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    QCOMPARE(f.SeekBar()->value(), 0);

    // Closing what is already closed is no change and raises nothing.
    const auto raised = f.states.size();
    const auto calls = f.BackEnd().calls.size();
    f.MediaPlayer1.SetFileName({});
    QCOMPARE(f.states.size(), raised);
    QCOMPARE(f.BackEnd().calls.size(), calls + 1); // another Close, harmless
    QVERIFY(f.failures.isEmpty());
}

// Closed before it has reached the back end, the file reports nothing more and the next one opens.
void PlayerLogicTest::closeDuringPreroll() {
    Fixture f;
    for (int attempt = 0; attempt < 20; ++attempt) {
        f.MediaPlayer1.SetFileName(ThreeSeconds);
        f.MediaPlayer1.SetFileName({});
    }
    QCOMPARE(f.states.size(), 40);
    Settle();
    QCOMPARE(f.states.size(), 40);
    QCOMPARE(f.LastState(), 0);
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);

    // A file whose opening finished before SetFileName returned reached the back end, and was closed
    // there by the close that followed.
    f.Open(TwoMinutesFive);
    const QStringList& calls = f.BackEnd().calls;
    QCOMPARE(calls.filter(QStringLiteral("Open:")).last(), OpenCall(TwoMinutesFive));
    for (qsizetype call = 0; call + 1 < calls.size(); ++call) {
        if (calls[call].startsWith(QLatin1String("Open:")) && calls[call] != OpenCall(TwoMinutesFive)) {
            QCOMPARE(calls[call + 1], QStringLiteral("Close"));
        }
    }
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
    QVERIFY(f.failures.isEmpty());
}

// Files given in quick succession: the last one given is the one open, whatever order their
// opening off the window's thread finishes in (one whose opening finished before SetFileName
// returned reached the back end, and the next Open replaced it).
void PlayerLogicTest::latestFileGivenWins() {
    Fixture f;
    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    f.MediaPlayer1.SetFileName(VbrNinety);
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    QCOMPARE(f.states.size(), 1); // opening all along
    Settle();
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Open")).last(), OpenCall(ThreeSeconds));
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("SetDuration")).size(), 0); // an Info header: nothing to count
    f.Events().BackEnd_Opened(f.Ticket());
    QCOMPARE(f.MediaPlayer1.OpenFileName(), ThreeSeconds);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);

    // A file given while one is open replaces it: the back end's Open does, without a Close.
    f.Give(TwoMinutesFive);
    QCOMPARE(f.states.last(), (QList<QVariant>{int(OpenState::Open), int(OpenState::Opening)}));
    QCOMPARE(f.BackEnd().Calls(QStringLiteral("Open")).last(), OpenCall(TwoMinutesFive));
    QVERIFY(!f.BackEnd().calls.contains(QStringLiteral("Close")));
    QVERIFY(f.MediaPlayer1.OpenFileName().empty());
}

void PlayerLogicTest::eventOfAnEarlierOpenIsIgnored_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("afterClose"); // the earlier file was closed, not replaced
    for (const bool afterClose : {false, true}) {
        for (const char* event :
             {"Opened", "Failed", "PlayingChanged", "DurationChanged", "PositionChanged"}) {
            QTest::addRow("%s, %s", event, afterClose ? "after a close" : "after the next file")
                << QString::fromLatin1(event) << afterClose;
        }
    }
}

// The back end's report of a file given up comes after the next file was given, or after the
// close: it is not taken for the file open now.
void PlayerLogicTest::eventOfAnEarlierOpenIsIgnored() {
    QFETCH(QString, event);
    QFETCH(bool, afterClose);
    Fixture f;
    QList<double> durationsAtOpen;
    connect(&f.MediaPlayer1, &playback::PlayerComponent::OpenStateChanged, this, [&](int, int next) {
        if (next == int(OpenState::Open)) {
            durationsAtOpen << f.MediaPlayer1.DurationSeconds();
        }
    });
    f.Give(ThreeSeconds, true);
    const playback::OpenTicket earlier = f.Ticket();
    if (afterClose) {
        f.MediaPlayer1.SetFileName({});
    } else {
        f.Give(TwoMinutesFive);
        QVERIFY(f.Ticket() != earlier);
        f.Events().BackEnd_Opened(f.Ticket());
    }
    const auto states = f.states.size();
    const auto calls = f.BackEnd().calls.size();
    const auto played = f.playStates.size();
    f.BackEnd().position = 2000;
    if (event == "Opened") {
        f.Events().BackEnd_Opened(earlier);
    } else if (event == "Failed") {
        f.Events().BackEnd_Failed(earlier, FailureReason::NotPlayable);
    } else if (event == "PlayingChanged") {
        f.Events().BackEnd_PlayingChanged(earlier, true);
    } else if (event == "DurationChanged") {
        f.Events().BackEnd_DurationChanged(earlier, 9000);
    } else {
        f.Events().BackEnd_PositionChanged(earlier, 2000);
    }
    QCoreApplication::processEvents(); // a failure box would come now
    QCOMPARE(f.states.size(), states);
    QCOMPARE(f.BackEnd().calls.size(), calls); // neither its auto-start nor a Close
    QCOMPARE(f.playStates.size(), played);
    QVERIFY(f.seeked.isEmpty());
    QVERIFY(f.durations.isEmpty());
    QVERIFY(f.failures.isEmpty());
    if (afterClose) {
        QCOMPARE(f.LastState(), 0);
        QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
        QVERIFY(durationsAtOpen.isEmpty());
    } else {
        QCOMPARE(durationsAtOpen.size(), 1);
        QVERIFY2(qAbs(durationsAtOpen.first() - 125.6) < 0.4,
                 qPrintable(QString::number(durationsAtOpen.first())));
        QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
        QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
        QCOMPARE(f.SeekBar()->value(), 0);
        QVERIFY(f.BackEnd().Calls(QStringLiteral("Play")).isEmpty());
    }
}

void PlayerLogicTest::backEndFailureReturnsToClosed_data() {
    QTest::addColumn<FailureReason>("reason");
    QTest::addColumn<bool>("whileOpen"); // the back end gave the file up after it had opened it
    QTest::newRow("not an MP3") << FailureReason::NotPlayable << false;
    QTest::newRow("no sound in it") << FailureReason::NotAudio << false;
    QTest::newRow("no decoder") << FailureReason::NoDecoder << false;
    QTest::newRow("no sound output") << FailureReason::NoSoundOutput << false;
    QTest::newRow("damaged further on, while playing") << FailureReason::NotPlayable << true;
}

// Given up by the back end, the file is closed in it and the component is Closed before the box
// shows why; the next file opens.
void PlayerLogicTest::backEndFailureReturnsToClosed() {
    QFETCH(FailureReason, reason);
    QFETCH(bool, whileOpen);
    Fixture f;
    QSignalSpy failed(&f.MediaPlayer1, &playback::PlayerComponent::PlaybackFailed);
    f.Give(TwoMinutesFive);
    if (whileOpen) {
        f.Events().BackEnd_Opened(f.Ticket());
        f.Playing(true);
    }
    const int before = f.states.last().at(1).toInt();
    f.Events().BackEnd_Failed(f.Ticket(), reason);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("Close"));
    QCOMPARE(f.BackEnd().Descriptor(), -1);
    QCOMPARE(f.states.last(), (QList<QVariant>{before, 0}));
    QCOMPARE(f.MediaPlayer1.PlayingState(), PlayState::Stopped);
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QVERIFY(!f.PlayPause()->isEnabled());
    QVERIFY(f.failures.isEmpty()); // not inside the back end's report
    QVERIFY(failed.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(f.failures, QStringList{playback::FailureText(TwoMinutesFive, reason)});
    QCOMPARE(failed.size(), 1);

    f.Open(ThreeSeconds);
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);
    QCOMPARE(f.failures.size(), 1);
}

void PlayerLogicTest::fileRefusedBeforeTheBackEnd_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("openBefore"); // a file was open when this one was given
    const QString notAFile = QStringLiteral("No es un archivo normal");
    QTest::newRow("missing") << "missing" << QStringLiteral("no existe") << false;
    QTest::newRow("dangling link") << "dangling" << QStringLiteral("no existe") << false;
    QTest::newRow("folder") << "folder" << QStringLiteral("Es una carpeta") << false;
    QTest::newRow("FIFO") << "fifo" << notAFile << false;
    QTest::newRow("link to /dev/zero") << "/dev/zero" << notAFile << false;
    QTest::newRow("link to /dev/null") << "/dev/null" << notAFile << false;
    QTest::newRow("socket") << "socket" << notAFile << false;
    QTest::newRow("missing, a file open") << "missing" << QStringLiteral("no existe") << true;
    QTest::newRow("FIFO, a file open") << "fifo" << notAFile << true;
}

// What is no regular file is refused before the back end sees it; the file open before is closed
// all the same, and the component goes on with the next good file.
void PlayerLogicTest::fileRefusedBeforeTheBackEnd() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, openBefore);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path path = fs::path(dir.path().toStdString()) / (kind == "folder" ? "folder.mp3" : "song.mp3");
    int socketDescriptor = -1;
    if (kind == "dangling") {
        fs::create_symlink(path.parent_path() / "gone.mp3", path);
    } else if (kind == "folder") {
        fs::create_directory(path);
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind.startsWith('/')) {
        fs::create_symlink(kind.toStdString(), path);
    } else if (kind == "socket") {
        socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    Fixture f;
    if (openBefore) {
        f.Open(ThreeSeconds, true);
        f.Playing(true);
    }
    const int made = module->MadeCount();
    const qsizetype calls = openBefore ? f.BackEnd().calls.size() : 0;
    f.Give(path);
    if (socketDescriptor >= 0) {
        ::close(socketDescriptor);
    }
    QCOMPARE(module->MadeCount(), made);
    if (openBefore) {
        QCOMPARE(f.BackEnd().calls.mid(calls), QStringList{QStringLiteral("Close")});
    }
    QCOMPARE(f.LastState(), 0);
    QVERIFY(f.states.size() >= 2);
    QCOMPARE(f.states.last(), (QList<QVariant>{int(OpenState::Opening), 0}));
    QCOMPARE(f.failures.size(), 1);
    const QString& text = f.failures.first();
    QVERIFY2(test::TellsWhyNotPlayed(text, path, reason), qPrintable(text));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);

    // The component goes on: the next good file opens and plays.
    f.Open(ThreeSeconds);
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QCOMPARE(f.BackEnd().calls.last(), QStringLiteral("PlayPause"));
    f.BackEnd().position = 250;
    f.Playing(true);
    QVERIFY(f.MediaPlayer1.PositionSeconds() > 0.2);
    QCOMPARE(f.failures.size(), 1);
}

void PlayerLogicTest::missingOrBrokenModuleFails_data() {
    QTest::addColumn<bool>("broken");
    QTest::newRow("missing") << false;
    QTest::newRow("broken") << true;
}

void PlayerLogicTest::missingOrBrokenModuleFails() {
    QFETCH(bool, broken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("reproductor-mp3-playback.so"));
    if (broken) {
        QFile file(missing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library");
    }
    QStringList failures;
    playback::MediaPlayerComponent MediaPlayer1(
        nullptr, [&](QWidget*, const QString& text) { failures << text; }, {missing});
    QSignalSpy states(&MediaPlayer1, &playback::PlayerComponent::OpenStateChanged);

    for (int attempt = 0; attempt < 2; ++attempt) {
        MediaPlayer1.SetFileName(ThreeSeconds);
        // The file is opened off the window's thread; the module is looked for once it is.
        Settle();
        QCOMPARE(failures.size(), attempt + 1);
        QCOMPARE(states.last(), (QList<QVariant>{int(OpenState::Opening), 0}));
        QVERIFY2(failures.last().contains(QStringLiteral("módulo de reproducción")),
                 qPrintable(failures.last()));
        QCOMPARE(MediaPlayer1.DurationSeconds(), 0.0);
    }
    MediaPlayer1.SetFileName({}); // nothing is open: no change
    QCOMPARE(states.size(), 4);
}

void PlayerLogicTest::nameThatIsNotUtf8Opens() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path oddName = fs::path(dir.path().toStdString()) / "can\xe7i\xf3n #1 %20.mp3";
    fs::copy_file(ThreeSeconds, oddName);

    Fixture f;
    f.Open(oddName);
    QCOMPARE(f.LastState(), int(OpenState::Open));
    QCOMPARE(f.MediaPlayer1.OpenFileName(), oddName);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);
    QVERIFY(f.failures.isEmpty());
    f.MediaPlayer1.SetFileName({});
    fs::remove(oddName); // QTemporaryDir cannot remove a name it cannot spell
}

void PlayerLogicTest::failureBoxOffersOpenAgain_data() {
    QTest::addColumn<QString>("path");
    // Refused before the back end sees it, and given up by the back end.
    QTest::newRow("missing") << QString::fromStdString((Fixtures / "gone.mp3").string());
    QTest::newRow("text named .mp3") << QString::fromStdString(NotAudio.string());
}

// The window's Open button says "Open" again by the time the box shows, and the next click opens.
void PlayerLogicTest::failureBoxOffersOpenAgain() {
    QFETCH(QString, path);
    QStringList captionsWithBox;
    test::PanelRig<playback::MediaPlayerComponent> f(
        nullptr, [&](QWidget*, const QString&) { captionsWithBox << f.CmdOpen.text(); },
        QStringList{FakeModule});
    f.CurrentPath = path.toStdString();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
        Settle();
        if (test::FakeBackEnd* backEnd = module->Made();
            backEnd && backEnd->Calls(QStringLiteral("Open")).size() == attempt) {
            backEnd->events.BackEnd_Failed(backEnd->ticket, FailureReason::NotPlayable);
            QCoreApplication::processEvents();
        }
        QCOMPARE(captionsWithBox.size(), attempt);
        QCOMPARE(captionsWithBox.last(), QStringLiteral("Open"));
        QCOMPARE(f.CmdOpen.text(), QStringLiteral("Open"));
        QCOMPARE(f.CmdOpen.accessibleName(), QStringLiteral("Abrir"));
        QVERIFY(!f.PlayerOpen);
    }
    // The next click opens, as the caption says.
    f.CurrentPath = ThreeSeconds;
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Close"));
    Settle();
    module->Made()->events.BackEnd_Opened(module->Made()->ticket);
    QCOMPARE(f.lbTotalTime.text(), QStringLiteral("00:03"));
    QVERIFY(f.PlayerOpen);
}

// Nothing of the back end outlives the component, whatever it was doing.
void PlayerLogicTest::backEndGoesWithTheComponent() {
    auto f = std::make_unique<Fixture>();
    f->Open(ThreeSeconds, true);
    f->Playing(true);
    QVERIFY(module->Made() != nullptr);
    f.reset();
    QCOMPARE(module->Made(), nullptr);
}

QTEST_MAIN(PlayerLogicTest)
#include "test_player_logic.moc"
