#include "playback/clock_text.h"
#include "playback/media_player_component.h"
#include "playback/playback_failure.h"
#include "playback/stream_length.h"
#include "tag/file_access.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/panel_wiring.h"
#include "tests/support/sound_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = MP3_FIXTURE_DIR;
const fs::path ThreeSeconds = Fixtures / "tone-3s.mp3";
const fs::path TwoMinutesFive = Fixtures / "tone-2m05.6s.mp3";
const fs::path SixtyNoHeader = Fixtures / "tone-60s-no-header.mp3";
const fs::path ThreeHoursNoHeader = Fixtures / "tone-3h-no-header.mp3";
const fs::path BurstAtFifty = Fixtures / "burst-at-50s-vbr-no-header.mp3";
// The files the test makes, in a folder of this run's own: runs side by side never share them.
const fs::path Scratch =
    fs::temp_directory_path() / ("test_media_player_component-" + std::to_string(::getpid()));
// 24 h of the 3 h tone, 86 MB: past where an accurate seek is cheap.
const fs::path Day = Scratch / "day.mp3";
const fs::path Picture = Fixtures / "picture.mp3";
const fs::path VbrNinety = Fixtures / "vbr-90s-no-header.mp3";      // 3,447 frames: 90.04 s
const fs::path VbrThreeMinutes = Fixtures / "vbr-3m-no-header.mp3"; // 6,892 frames: 180.04 s
// Forty times the 90 s file: 3,601.76 s.
const fs::path VbrHour = Scratch / "vbr-1h.mp3";
// Sixty times the burst: an hour of VBR without header, silent but for two seconds a minute.
const fs::path BurstHour = Scratch / "burst-hour.mp3";
const fs::path JpegPicture = Fixtures / "picture-jpeg.mp3";
const fs::path VideoAndSound = Fixtures / "video-and-sound.mp3";
const fs::path NotAudio = fs::path(MP3_TEST_DATA_DIR) / "not-audio.mp3";
// 20,000 bytes of zeros before the 8 kbit/s tone: no frame where the length is looked for.
const fs::path JunkFirst = Scratch / "junk-first.mp3";

constexpr int Patience = 15000; // ms; the back end may be slow to start on a loaded machine

// The component with its failure box replaced by a record of the texts it would show.
struct Fixture {
    QStringList failures;
    playback::MediaPlayerComponent MediaPlayer1{nullptr, [this](QWidget*, const QString& text) {
                                                    failures << text;
                                                }};
    QSignalSpy states{&MediaPlayer1, &playback::PlayerComponent::OpenStateChanged};

    int LastState() const { return states.isEmpty() ? -1 : states.last().at(1).toInt(); }
    QToolButton* PlayPause() const {
        return MediaPlayer1.findChild<QToolButton*>(QStringLiteral("PlayPause"));
    }
};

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

// The bytes this process has read so far, from files, sockets and pipes alike.
std::uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    for (std::string field; io >> field;) {
        std::uint64_t value = 0;
        io >> value;
        if (field == "rchar:") {
            return value;
        }
    }
    return 0;
}

} // namespace

class MediaPlayerComponentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void layoutAndClosedControls();
    void opensWithTheDurationKnown_data();
    void opensWithTheDurationKnown();
    void lengthFoundWhilePlayingIsReported();
    void lengthIsCountedFromTheFrames_data();
    void lengthIsCountedFromTheFrames();
    void spaceTogglesPlayAndPause();
    void volumeIsTheSoundServersOwn();
    void seekBarClickSeeks();
    void stopAndTheEndReturnToTheStart();
    void playSoundsAtOnceAfterAWait_data();
    void playSoundsAtOnceAfterAWait();
    void seekLandsPromptlyWhereAsked_data();
    void seekLandsPromptlyWhereAsked();
    void closeReportsClosed();
    void unplayableFileReturnsToClosed_data();
    void unplayableFileReturnsToClosed();
    void videoBesideTheSoundPlaysTheSoundOnly();
    void fifoInPlaceOfAFileLeavesTheWindowAnswering();
    void missingOrBrokenModuleFails_data();
    void missingOrBrokenModuleFails();
    void nameThatIsNotUtf8Opens();
    void panelShowsTheTotalOfTheRealFile();
    void failureBoxOffersOpenAgain_data();
    void failureBoxOffersOpenAgain();
    void cyclesNeverHoldTheWindow();
    void closeDuringPreroll();
    void countedOnceAndNotAfterClose();
    void destroyWhilePlaying();
    void eventOfAnEarlierOpenIsIgnored();

private:
    std::unique_ptr<test::SoundServer> sound;
};

void MediaPlayerComponentTest::initTestCase() {
    sound = std::make_unique<test::SoundServer>();
    QVERIFY2(sound->Ready(), "the test's sound server (pulseaudio) did not start");
    QVERIFY2(fs::exists(ThreeSeconds), "fixtures are built with the test");
    QVERIFY(fs::exists(TwoMinutesFive));
    fs::create_directories(Scratch);
    std::ofstream junkFirst(JunkFirst, std::ios::binary | std::ios::trunc);
    junkFirst << std::string(20000, '\0') << std::ifstream(TwoMinutesFive, std::ios::binary).rdbuf();
    std::ofstream hour(VbrHour, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 40; ++i) {
        hour << std::ifstream(VbrNinety, std::ios::binary).rdbuf();
    }
    std::ofstream burstHour(BurstHour, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 60; ++i) {
        burstHour << std::ifstream(BurstAtFifty, std::ios::binary).rdbuf();
    }
    std::ofstream day(Day, std::ios::binary | std::ios::trunc);
    for (int part = 0; part < 8; ++part) {
        day << std::ifstream(ThreeHoursNoHeader, std::ios::binary).rdbuf();
    }
}

void MediaPlayerComponentTest::cleanupTestCase() {
    fs::remove_all(Scratch);
    sound.reset();
}

void MediaPlayerComponentTest::layoutAndClosedControls() {
    Fixture f;
    QCOMPARE(f.MediaPlayer1.objectName(), QStringLiteral("MediaPlayer1"));
    QCOMPARE(f.MediaPlayer1.size(), QSize(329, 41));
    for (const char* name : {"PlayPause", "Stop", "Seek", "Volume", "Mute"}) {
        auto* control = f.MediaPlayer1.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control != nullptr, name);
        QVERIFY2(!control->isEnabled(), name);
        QVERIFY2(!control->toolTip().isEmpty(), name);
    }
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
}

void MediaPlayerComponentTest::opensWithTheDurationKnown_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("tolerance");
    // A file with a frame index has its length at load; the others are measured from their frames.
    QTest::newRow("known at load") << QString::fromStdString(ThreeSeconds.string()) << 3.0 << 0.1;
    QTest::newRow("no header, 8 kbit/s") << QString::fromStdString(TwoMinutesFive.string()) << 125.6 << 0.4;
    QTest::newRow("no header, 60 s") << QString::fromStdString(SixtyNoHeader.string()) << 60.0 << 0.5;
    QTest::newRow("no header, 3 h") << QString::fromStdString(ThreeHoursNoHeader.string()) << 10800.0 << 0.5;
}

void MediaPlayerComponentTest::opensWithTheDurationKnown() {
    QFETCH(QString, path);
    QFETCH(double, duration);
    QFETCH(double, tolerance);
    Fixture f;
    QList<double> durationsAtNotification;
    connect(&f.MediaPlayer1, &playback::PlayerComponent::OpenStateChanged, this,
            [&] { durationsAtNotification << f.MediaPlayer1.DurationSeconds(); });

    f.MediaPlayer1.SetFileName(path.toStdString());
    f.MediaPlayer1.SetAutoStart(false);
    QCOMPARE(f.states.size(), 1);
    QCOMPARE(f.states.first(), (QList<QVariant>{0, int(playback::OpenState::Opening)}));
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QCOMPARE(f.states.size(), 2);
    QCOMPARE(f.states.last().at(0).toInt(), int(playback::OpenState::Opening));

    QVERIFY2(qAbs(durationsAtNotification.last() - duration) < tolerance,
             qPrintable(QString::number(durationsAtNotification.last())));
    // Waits at the start for Play, the probe's playing undone.
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    QVERIFY(f.PlayPause()->isEnabled());
    QVERIFY(!f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("Mute"))->isChecked());
    QVERIFY(f.failures.isEmpty());

    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.3, Patience);
    QVERIFY(f.MediaPlayer1.PositionSeconds() < 2.5);
}

void MediaPlayerComponentTest::lengthFoundWhilePlayingIsReported() {
    Fixture f;
    f.MediaPlayer1.SetFileName(JunkFirst);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    // GStreamer counts the zeros as part of the stream; the count of the frames does not, and stands.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.2, Patience);
    QTRY_VERIFY(qAbs(f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Seek"))->maximum() - 125600) < 200);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 1.5, Patience);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.2);
    QVERIFY(f.failures.isEmpty());
}

// The total shown at the open is an estimate; the frames' count corrects it within seconds, even
// for an hour of variable bit rate, and stands while the file plays and GStreamer guesses on. Files
// with a frame index, and those of a constant bit rate, show their length from the start. A seek
// near the end of such a file lands where it was asked, within moments: the parser makes its way
// there from the counted point before it rather than trust its own guess.
void MediaPlayerComponentTest::lengthIsCountedFromTheFrames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("seconds");
    QTest::newRow("VBR, no header, 90 s") << QString::fromStdString(VbrNinety) << "01:30" << 90.044;
    QTest::newRow("VBR, no header, 3 min") << QString::fromStdString(VbrThreeMinutes) << "03:00" << 180.036;
    QTest::newRow("VBR, no header, 1 h") << QString::fromStdString(VbrHour) << "60:02" << 3601.763;
    QTest::newRow("Info header") << QString::fromStdString(ThreeSeconds) << "00:03" << 3.0;
    QTest::newRow("CBR, no header") << QString::fromStdString(SixtyNoHeader) << "01:00" << 60.029;
}

void MediaPlayerComponentTest::lengthIsCountedFromTheFrames() {
    QFETCH(QString, path);
    QFETCH(QString, total);
    QFETCH(double, seconds);
    QStringList failures;
    test::PanelRig<playback::MediaPlayerComponent> f(
        nullptr, [&failures](QWidget*, const QString& text) { failures << text; });
    QSignalSpy totals(&f.MediaPlayer1, &playback::PlayerComponent::DurationChanged);
    f.CurrentPath = path.toStdString();
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.lbTotalTime.text(), total, 4000);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(f.MediaPlayer1.DurationSeconds() - seconds) < 0.01,
                              qPrintable(QString::number(f.MediaPlayer1.DurationSeconds())),
                              4000 - sinceOpen.elapsed());
    auto* seekBar = f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Seek"));
    QVERIFY(qAbs(seekBar->maximum() - seconds * 1000) < 10);
    if (seconds < 70) {
        QVERIFY2(totals.isEmpty(), "a length known at the open is not corrected");
    }

    auto* playPause = f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("PlayPause"));
    QTRY_VERIFY_WITH_TIMEOUT(playPause->isEnabled(), Patience);
    QTest::mouseClick(playPause, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.3, Patience);
    const double from = std::max(seconds - 5, 1.0);
    f.MediaPlayer1.SeekTo(from);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > from + 0.5, 3000);
    QVERIFY(f.MediaPlayer1.PositionSeconds() < from + 2);
    QCOMPARE(f.lbTotalTime.text(), total);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - seconds) < 0.01);
    QVERIFY(failures.isEmpty());
}

void MediaPlayerComponentTest::spaceTogglesPlayAndPause() {
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);

    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Pausar"), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.3, Patience);

    f.MediaPlayer1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));
    f.MediaPlayer1.activateWindow();
    f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Volume"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"), Patience);
    const double paused = f.MediaPlayer1.PositionSeconds();
    QVERIFY2(paused > 0.3 && paused < 3.0, qPrintable(QString::number(paused)));
    QCOMPARE(f.LastState(), int(playback::OpenState::Open));
}

// The volume bar and the mute button reach the stream's volume at the sound server, the one the
// desktop's sound settings show, along the cubic curve: the bar's middle is the middle of the
// server's scale, not an eighth of it.
void MediaPlayerComponentTest::volumeIsTheSoundServersOwn() {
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

void MediaPlayerComponentTest::seekBarClickSeeks() {
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    f.MediaPlayer1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));

    auto* seek = f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Seek"));
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() * 3 / 4, seek->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 1.5, Patience);
    QVERIFY(f.MediaPlayer1.PositionSeconds() < 2.9);
}

// Stop, and playing to the end, leave the file open and waiting at its start for Play.
void MediaPlayerComponentTest::stopAndTheEndReturnToTheStart() {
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
    QCOMPARE(f.LastState(), int(playback::OpenState::Open));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton); // and it plays again
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QVERIFY(f.failures.isEmpty());
}

void MediaPlayerComponentTest::playSoundsAtOnceAfterAWait_data() {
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
void MediaPlayerComponentTest::playSoundsAtOnceAfterAWait() {
    QFETCH(QString, before);
    QFETCH(QString, secondAfterPlay);
    test::SoundMonitor monitor;
    QVERIFY2(monitor.Started(), "parec did not start");
    QStringList failures;
    test::PanelRig<playback::MediaPlayerComponent> f(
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

void MediaPlayerComponentTest::seekLandsPromptlyWhereAsked_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("copies");        // of one file joined, the seek going to the last
    QTest::addColumn<double>("target");     // s, into the last copy
    QTest::addColumn<bool>("silentBefore"); // the sound after the seek tells where it landed
    const QString burst = QString::fromStdString(BurstAtFifty.string());
    QTest::newRow("VBR without header") << burst << 1 << 50.0 << true;
    QTest::newRow("1 h VBR without header, near its end")
        << QString::fromStdString(BurstHour.string()) << 60 << 50.0 << true;
    QTest::newRow("24 h, near its end") << QString::fromStdString(Day.string()) << 1 << 86000.0 << false;
}

// Once the frames are counted, a seek starts from the counted point before it, wherever it is.
void MediaPlayerComponentTest::seekLandsPromptlyWhereAsked() {
    QFETCH(QString, path);
    QFETCH(int, copies);
    QFETCH(double, target);
    QFETCH(bool, silentBefore);
    const tag::FileDescriptor file(::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC));
    const auto counted = playback::CountStreamLength(file.Get(), {});
    QVERIFY(counted);
    const double length = static_cast<double>(counted->milliseconds) / 1000.0;
    target += length * (copies - 1) / copies;

    test::SoundMonitor monitor;
    QVERIFY2(monitor.Started(), "parec did not start");
    Fixture f;
    f.MediaPlayer1.SetFileName(path.toStdString());
    f.MediaPlayer1.SetAutoStart(true);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.5, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1.DurationSeconds(), length, Patience);

    monitor.Arm();
    QElapsedTimer sinceSeek;
    sinceSeek.start();
    f.MediaPlayer1.SeekTo(target);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > target + 0.3, Patience);
    const qint64 runningAfter = sinceSeek.elapsed();
    QVERIFY2(runningAfter <= 1000,
             qPrintable(QStringLiteral("plays on %1 ms after the seek").arg(runningAfter)));
    QVERIFY2(f.MediaPlayer1.PositionSeconds() < target + 1.5,
             qPrintable(QString::number(f.MediaPlayer1.PositionSeconds())));
    if (silentBefore) {
        // The file is silent but from the target on: sound heard early or late landed elsewhere.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.HeardAfter().has_value(), 3000);
        QVERIFY2(*monitor.HeardAfter() <= 250,
                 qPrintable(QStringLiteral("sound %1 ms after the seek").arg(*monitor.HeardAfter())));
    }
    qInfo("%s: plays on %lld ms after the seek, heard after %lld ms", QTest::currentDataTag(), runningAfter,
          monitor.HeardAfter().value_or(-1));
    QVERIFY(f.failures.isEmpty());
}

void MediaPlayerComponentTest::closeReportsClosed() {
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(true); // plays as soon as it is open
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.1, Patience);

    f.MediaPlayer1.SetFileName({});
    QCOMPARE(f.states.last(), (QList<QVariant>{int(playback::OpenState::Open), 0}));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QVERIFY(!f.PlayPause()->isEnabled());

    // Closing what is already closed is no change and raises nothing.
    const auto raised = f.states.size();
    f.MediaPlayer1.SetFileName({});
    QCOMPARE(f.states.size(), raised);
    QVERIFY(f.failures.isEmpty());
}

void MediaPlayerComponentTest::unplayableFileReturnsToClosed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notMp3 = QStringLiteral("no es un MP3 válido");
    const QString notAFile = QStringLiteral("No es un archivo normal");
    QTest::newRow("text named .mp3") << "text" << notMp3;
    // Where GStreamer's display sinks are installed and no display is at hand, building one
    // for a picture crashes in the sink's own thread.
    QTest::newRow("PNG named .mp3") << "picture" << QStringLiteral("no contiene sonido");
    QTest::newRow("JPEG named .mp3") << "jpeg" << QStringLiteral("no contiene sonido");
    QTest::newRow("empty") << "empty" << notMp3;
    QTest::newRow("missing") << "missing" << QStringLiteral("no existe");
    QTest::newRow("dangling link") << "dangling" << QStringLiteral("no existe");
    QTest::newRow("folder") << "folder" << QStringLiteral("Es una carpeta");
    QTest::newRow("FIFO") << "fifo" << notAFile;
    QTest::newRow("link to /dev/zero") << "/dev/zero" << notAFile;
    QTest::newRow("link to /dev/null") << "/dev/null" << notAFile;
    QTest::newRow("socket") << "socket" << notAFile;
}

void MediaPlayerComponentTest::unplayableFileReturnsToClosed() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path path = fs::path(dir.path().toStdString()) / (kind == "folder" ? "folder.mp3" : "song.mp3");
    int socketDescriptor = -1;
    if (kind == "text") {
        fs::copy_file(NotAudio, path);
    } else if (kind == "picture") {
        fs::copy_file(Picture, path);
    } else if (kind == "jpeg") {
        fs::copy_file(JpegPicture, path);
    } else if (kind == "empty") {
        QFile(path).open(QIODevice::WriteOnly);
    } else if (kind == "dangling") {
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
    f.MediaPlayer1.SetFileName(path);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.failures.size(), 1, Patience);
    if (socketDescriptor >= 0) {
        ::close(socketDescriptor);
    }
    QCOMPARE(f.LastState(), 0);
    QVERIFY(f.states.size() >= 2);
    const QString& text = f.failures.first();
    // The name comes in Unicode isolates (U+2068 ... U+2069), so that nothing in it turns the rest.
    QVERIFY2(text.startsWith(QStringLiteral("No se puede reproducir el archivo:\n\u2068") +
                             QString::fromStdString(path.string()) + QChar(0x2069)),
             qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);

    // The component goes on: the next good file opens and plays.
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QCOMPARE(f.failures.size(), 1);
}

void MediaPlayerComponentTest::videoBesideTheSoundPlaysTheSoundOnly() {
    Fixture f;
    f.MediaPlayer1.SetFileName(VideoAndSound);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QVERIFY2(qAbs(f.MediaPlayer1.DurationSeconds() - 4.0) < 0.2,
             qPrintable(QString::number(f.MediaPlayer1.DurationSeconds())));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.5, Patience);
    QCOMPARE(PlayingStream().percent, 100);
    // Played to its end, it waits at the start as a sound file does.
    QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"), Patience);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
    QCOMPARE(f.LastState(), int(playback::OpenState::Open));
    QVERIFY(f.failures.isEmpty());
}

void MediaPlayerComponentTest::fifoInPlaceOfAFileLeavesTheWindowAnswering() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path listed = fs::path(dir.path().toStdString()) / "listed.mp3";
    fs::copy_file(ThreeSeconds, listed);
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);

    // The listed file is replaced by a FIFO that nothing writes to.
    fs::remove(listed);
    QCOMPARE(::mkfifo(listed.c_str(), 0600), 0);
    // Were the FIFO opened for reading and waited on, this writer would end the wait after a
    // second, and the timer below would come late instead of the test hanging.
    std::thread writer([&listed] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const int descriptor = ::open(listed.c_str(), O_WRONLY | O_NONBLOCK);
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    });
    QElapsedTimer clock;
    qint64 firedAfter = -1;
    clock.start();
    QTimer::singleShot(10, this, [&] { firedAfter = clock.elapsed(); });
    f.MediaPlayer1.SetFileName(listed);
    QTRY_VERIFY_WITH_TIMEOUT(firedAfter >= 0, Patience);
    writer.join();
    QVERIFY2(firedAfter < 100, qPrintable(QString::number(firedAfter)));
    QTRY_COMPARE_WITH_TIMEOUT(f.failures.size(), 1, Patience);
    QCOMPARE(f.LastState(), 0);

    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
}

void MediaPlayerComponentTest::missingOrBrokenModuleFails_data() {
    QTest::addColumn<bool>("broken");
    QTest::newRow("missing") << false;
    QTest::newRow("broken") << true;
}

void MediaPlayerComponentTest::missingOrBrokenModuleFails() {
    QFETCH(bool, broken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString module = dir.filePath(QStringLiteral("reproductor-mp3-playback.so"));
    if (broken) {
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library");
    }
    QStringList failures;
    playback::MediaPlayerComponent MediaPlayer1(
        nullptr, [&](QWidget*, const QString& text) { failures << text; }, {module});
    QSignalSpy states(&MediaPlayer1, &playback::PlayerComponent::OpenStateChanged);

    for (int attempt = 0; attempt < 2; ++attempt) {
        MediaPlayer1.SetFileName(ThreeSeconds);
        // The file is opened off the window's thread; the module is looked for once it is.
        QTRY_COMPARE(failures.size(), attempt + 1);
        QCOMPARE(states.last(), (QList<QVariant>{int(playback::OpenState::Opening), 0}));
        QVERIFY2(failures.last().contains(QStringLiteral("módulo de reproducción")),
                 qPrintable(failures.last()));
        QCOMPARE(MediaPlayer1.DurationSeconds(), 0.0);
    }
    MediaPlayer1.SetFileName({}); // nothing is open: no change
    QCOMPARE(states.size(), 4);
}

void MediaPlayerComponentTest::nameThatIsNotUtf8Opens() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path oddName = fs::path(dir.path().toStdString()) / "can\xe7i\xf3n #1 %20.mp3";
    fs::copy_file(ThreeSeconds, oddName);

    Fixture f;
    f.MediaPlayer1.SetFileName(oddName);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 3.0) < 0.1);
    QVERIFY(f.failures.isEmpty());
    f.MediaPlayer1.SetFileName({});
    fs::remove(oddName); // QTemporaryDir cannot remove a name it cannot spell
}

void MediaPlayerComponentTest::panelShowsTheTotalOfTheRealFile() {
    QStringList failures;
    test::PanelRig<playback::MediaPlayerComponent> f(
        nullptr, [&failures](QWidget*, const QString& text) { failures << text; });
    f.CurrentPath = TwoMinutesFive;
    f.Timer1.start(60);

    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QVERIFY(f.PlayerOpen); // "opening" already counts as open
    QTRY_COMPARE_WITH_TIMEOUT(f.lbTotalTime.text(), QStringLiteral("02:06"), Patience);
    QTRY_COMPARE(f.lbElapsedTime.text(), QStringLiteral("00:00"));
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Close"));
    QTRY_VERIFY(!f.Timer1.isActive()); // paused: nothing to poll

    // Playing, the seek bar moves on Timer1's tick with the elapsed second; a seek shows on both at
    // once, and a pause puts the poll to sleep again.
    auto* playPause = f.MediaPlayer1.findChild<QToolButton*>(QStringLiteral("PlayPause"));
    auto* seekBar = f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Seek"));
    f.MediaPlayer1.show(); // the bar moves by whole pixels
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));
    QTest::mouseClick(playPause, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.lbElapsedTime.text(), QStringLiteral("00:01"), Patience);
    QVERIFY(f.Timer1.isActive());
    f.MediaPlayer1.SeekTo(60.0);
    QTRY_COMPARE_WITH_TIMEOUT(f.lbElapsedTime.text(), QStringLiteral("01:00"), 500);
    QVERIFY(qAbs(seekBar->value() - 60000) < 600);
    QTRY_COMPARE_WITH_TIMEOUT(f.lbElapsedTime.text(), QStringLiteral("01:02"), Patience);
    QVERIFY2(seekBar->value() > 61000 && seekBar->value() <= 62500,
             qPrintable(QString::number(seekBar->value())));
    QTest::mouseClick(playPause, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Timer1.isActive(), Patience);
    QCOMPARE(f.lbElapsedTime.text(),
             QString::fromStdString(playback::ClockText(f.MediaPlayer1.PositionSeconds()).Text));
    QVERIFY(qAbs(seekBar->value() - f.MediaPlayer1.PositionSeconds() * 1000) < 100);

    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Open"));
    QVERIFY(!f.PlayerOpen);
    QCOMPARE(f.lbTotalTime.text(), QStringLiteral("00:00"));
    QVERIFY(failures.isEmpty());
}

void MediaPlayerComponentTest::failureBoxOffersOpenAgain_data() {
    QTest::addColumn<QString>("path");
    // Refused before the back end sees it, and given up by the back end.
    QTest::newRow("missing") << QString::fromStdString((Fixtures / "gone.mp3").string());
    QTest::newRow("text named .mp3") << QString::fromStdString(NotAudio.string());
}

void MediaPlayerComponentTest::failureBoxOffersOpenAgain() {
    QFETCH(QString, path);
    QStringList captionsWithBox;
    test::PanelRig<playback::MediaPlayerComponent> f(
        nullptr, [&](QWidget*, const QString&) { captionsWithBox << f.CmdOpen.text(); });
    f.CurrentPath = path.toStdString();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(captionsWithBox.size(), attempt, Patience);
        QCOMPARE(captionsWithBox.last(), QStringLiteral("Open"));
        QCOMPARE(f.CmdOpen.text(), QStringLiteral("Open"));
        QCOMPARE(f.CmdOpen.accessibleName(), QStringLiteral("Abrir"));
        QVERIFY(!f.PlayerOpen);
    }
    // The next click opens, as the caption says.
    f.CurrentPath = ThreeSeconds;
    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Close"));
    QTRY_COMPARE_WITH_TIMEOUT(f.lbTotalTime.text(), QStringLiteral("00:03"), Patience);
    QVERIFY(f.PlayerOpen);
}

// Opens, plays, seeks and closes again and again while a 10 ms timer on the window's thread
// measures how long the thread was kept from it.
void MediaPlayerComponentTest::cyclesNeverHoldTheWindow() {
    Fixture f;
    f.MediaPlayer1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.MediaPlayer1));
    auto* seek = f.MediaPlayer1.findChild<QSlider*>(QStringLiteral("Seek"));
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(10);

    for (int cycle = 0; cycle < 300; ++cycle) {
        f.MediaPlayer1.SetFileName(cycle % 2 == 0 ? ThreeSeconds : TwoMinutesFive);
        f.MediaPlayer1.SetAutoStart(false);
        // qWaitFor looks every few milliseconds, so that the cycles take little longer than the player.
        QVERIFY(QTest::qWaitFor([&] { return f.LastState() == int(playback::OpenState::Open); }, Patience));
        QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
        QVERIFY(
            QTest::qWaitFor([&] { return f.PlayPause()->toolTip() == QStringLiteral("Pausar"); }, Patience));
        QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() / 2, seek->height() / 2));
        QVERIFY(QTest::qWaitFor([&] { return f.MediaPlayer1.PositionSeconds() > 1.0; }, Patience));
        f.MediaPlayer1.SetFileName({});
        QCOMPARE(f.LastState(), 0);
    }
    ticker.stop();
    QVERIFY2(longestGap <= 250,
             qPrintable(QStringLiteral("the window's thread was held %1 ms").arg(longestGap)));
    QVERIFY(f.failures.isEmpty());
}

// Closed before it has prerolled, the file reports nothing more and the next one opens.
void MediaPlayerComponentTest::closeDuringPreroll() {
    Fixture f;
    for (int attempt = 0; attempt < 20; ++attempt) {
        f.MediaPlayer1.SetFileName(ThreeSeconds);
        f.MediaPlayer1.SetFileName({});
    }
    QCOMPARE(f.states.size(), 40);
    QTest::qWait(300);
    QCOMPARE(f.states.size(), 40);
    QCOMPARE(f.LastState(), 0);
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);

    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
    QVERIFY(f.failures.isEmpty());
}

// The frames of a file are counted once: opened again, it shows its exact length at once and its
// audio is not read again. A count still under way at Close reads nothing after it.
void MediaPlayerComponentTest::countedOnceAndNotAfterClose() {
    const double exact = 3601.763;
    const auto fileBytes = fs::file_size(VbrHour);
    Fixture f;
    f.MediaPlayer1.SetAutoStart(false);
    const std::uint64_t beforeFirst = BytesRead();
    f.MediaPlayer1.SetFileName(VbrHour);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(f.MediaPlayer1.DurationSeconds() - exact) < 0.001, Patience);
    QVERIFY2(BytesRead() - beforeFirst >= fileBytes, "the first open counts the frames");
    f.MediaPlayer1.SetFileName({});

    QList<double> durationsAtOpen;
    connect(&f.MediaPlayer1, &playback::PlayerComponent::OpenStateChanged, this, [&](int, int next) {
        if (next == int(playback::OpenState::Open)) {
            durationsAtOpen << f.MediaPlayer1.DurationSeconds();
        }
    });
    const std::uint64_t beforeSecond = BytesRead();
    f.MediaPlayer1.SetFileName(VbrHour);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QTest::qWait(500);
    const std::uint64_t second = BytesRead() - beforeSecond;
    QCOMPARE(durationsAtOpen.size(), 1);
    QVERIFY2(qAbs(durationsAtOpen.first() - exact) < 0.001,
             qPrintable(QString::number(durationsAtOpen.first())));
    // What the player reads to start is a few blocks of its own; the count would read all of it.
    QVERIFY2(second < fileBytes / 8, qPrintable(QStringLiteral("%1 bytes read").arg(second)));
    f.MediaPlayer1.SetFileName({});

    // A file not counted yet, out of the page cache so that its count takes long enough to be cut.
    const fs::path uncounted = Scratch / "uncounted.mp3";
    fs::copy_file(Day, uncounted, fs::copy_options::overwrite_existing);
    {
        const tag::FileDescriptor file(::open(uncounted.c_str(), O_RDONLY | O_CLOEXEC));
        ::fdatasync(file.Get());
        ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_DONTNEED);
    }
    f.MediaPlayer1.SetFileName(uncounted);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    f.MediaPlayer1.SetFileName({});
    QTest::qWait(300); // a block under way at Close may still arrive
    const std::uint64_t afterClose = BytesRead();
    QTest::qWait(1000);
    const std::uint64_t late = BytesRead() - afterClose;
    QVERIFY2(late < 64 * 1024, qPrintable(QStringLiteral("%1 bytes read after Close").arg(late)));
    QVERIFY(f.failures.isEmpty());
    fs::remove(uncounted);
}

// Destroyed while it plays, the component returns at once; the pipeline goes down on its own and
// only then lets the file go.
void MediaPlayerComponentTest::destroyWhilePlaying() {
    const fs::path playing = Scratch / "destroyed.mp3";
    fs::copy_file(TwoMinutesFive, playing, fs::copy_options::overwrite_existing);
    for (int round = 0; round < 3; ++round) {
        auto f = std::make_unique<Fixture>();
        f->MediaPlayer1.SetFileName(playing);
        QTRY_COMPARE_WITH_TIMEOUT(f->LastState(), int(playback::OpenState::Open), Patience);
        QTRY_VERIFY_WITH_TIMEOUT(f->MediaPlayer1.PositionSeconds() > 0.2, Patience);
        QVERIFY(test::DescriptorsOf(playing) > 0);
        QElapsedTimer clock;
        clock.start();
        f.reset();
        QVERIFY2(clock.elapsed() < 50, qPrintable(QString::number(clock.elapsed())));
    }
    QTRY_COMPARE_WITH_TIMEOUT(test::DescriptorsOf(playing), 0, 2000);
    fs::remove(playing);
}

// The report of a file given up comes after the next file was given: it is not taken for that one.
void MediaPlayerComponentTest::eventOfAnEarlierOpenIsIgnored() {
    Fixture f;
    QList<double> durationsAtOpen;
    connect(&f.MediaPlayer1, &playback::PlayerComponent::OpenStateChanged, this, [&](int, int next) {
        if (next == int(playback::OpenState::Open)) {
            durationsAtOpen << f.MediaPlayer1.DurationSeconds();
        }
    });
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    f.MediaPlayer1.SetAutoStart(true);
    // The first file prerolls and reports while the window's thread is busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(playback::OpenState::Open), Patience);
    QTest::qWait(200);
    QCOMPARE(durationsAtOpen.size(), 1);
    QVERIFY2(qAbs(durationsAtOpen.first() - 125.6) < 0.4,
             qPrintable(QString::number(durationsAtOpen.first())));
    // Neither the first file's auto-start nor its playing reached the second one.
    QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
}

QTEST_MAIN(MediaPlayerComponentTest)
#include "test_media_player_component.moc"
