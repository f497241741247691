#include "player/clock_text.h"
#include "player/media_player_component.h"
#include "player/stream_length.h"
#include "tag/file_access.h"
#include "tests/support/bytes_read.h"
#include "tests/support/panel_wiring.h"
#include "tests/support/real_player.h"
#include "tests/support/sound_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
const fs::path VbrNinety = Fixtures / "vbr-90s-no-header.mp3";      // 3,447 frames: 90.04 s
const fs::path VbrThreeMinutes = Fixtures / "vbr-3m-no-header.mp3"; // 6,892 frames: 180.04 s
// Forty times the 90 s file: 3,601.76 s.
const fs::path VbrHour = Scratch / "vbr-1h.mp3";
// Sixty times the burst: an hour of VBR without header, silent but for two seconds a minute.
const fs::path BurstHour = Scratch / "burst-hour.mp3";
// 20,000 bytes of zeros before the 8 kbit/s tone: no frame where the length is looked for.
const fs::path JunkFirst = Scratch / "junk-first.mp3";

using Fixture = test::RealPlayer;
using test::Patience;

using test::BytesRead;

} // namespace

class MediaPlayerComponentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensWithTheDurationKnown_data();
    void opensWithTheDurationKnown();
    void lengthFoundWhilePlayingIsReported();
    void lengthIsCountedFromTheFrames_data();
    void lengthIsCountedFromTheFrames();
    void seekLandsPromptlyWhereAsked_data();
    void seekLandsPromptlyWhereAsked();
    void panelShowsTheTotalOfTheRealFile();
    void countedOnceAndNotAfterClose();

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
    connect(&f.MediaPlayer1, &player::PlayerComponent::OpenStateChanged, this,
            [&] { durationsAtNotification << f.MediaPlayer1.DurationSeconds(); });

    f.MediaPlayer1.SetFileName(path.toStdString());
    f.MediaPlayer1.SetAutoStart(false);
    QCOMPARE(f.states.size(), 1);
    QCOMPARE(f.states.first(), (QList<QVariant>{0, int(player::OpenState::Opening)}));
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(player::OpenState::Open), Patience);
    QCOMPARE(f.states.size(), 2);
    QCOMPARE(f.states.last().at(0).toInt(), int(player::OpenState::Opening));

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
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(player::OpenState::Open), Patience);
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
    test::PanelRig<player::MediaPlayerComponent> f(
        nullptr, [&failures](QWidget*, const QString& text) { failures << text; });
    QSignalSpy totals(&f.MediaPlayer1, &player::PlayerComponent::DurationChanged);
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
    const auto counted = player::CountStreamLength(file.Get(), {});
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

void MediaPlayerComponentTest::panelShowsTheTotalOfTheRealFile() {
    QStringList failures;
    test::PanelRig<player::MediaPlayerComponent> f(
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
             QString::fromStdString(player::ClockText(f.MediaPlayer1.PositionSeconds()).Text));
    QVERIFY(qAbs(seekBar->value() - f.MediaPlayer1.PositionSeconds() * 1000) < 100);

    QTest::mouseClick(&f.CmdOpen, Qt::LeftButton);
    QCOMPARE(f.CmdOpen.text(), QStringLiteral("Open"));
    QVERIFY(!f.PlayerOpen);
    QCOMPARE(f.lbTotalTime.text(), QStringLiteral("00:00"));
    QVERIFY(failures.isEmpty());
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
    connect(&f.MediaPlayer1, &player::PlayerComponent::OpenStateChanged, this, [&](int, int next) {
        if (next == int(player::OpenState::Open)) {
            durationsAtOpen << f.MediaPlayer1.DurationSeconds();
        }
    });
    const std::uint64_t beforeSecond = BytesRead();
    f.MediaPlayer1.SetFileName(VbrHour);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(player::OpenState::Open), Patience);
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
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(player::OpenState::Open), Patience);
    f.MediaPlayer1.SetFileName({});
    QTest::qWait(300); // a block under way at Close may still arrive
    const std::uint64_t afterClose = BytesRead();
    QTest::qWait(1000);
    const std::uint64_t late = BytesRead() - afterClose;
    QVERIFY2(late < 64 * 1024, qPrintable(QStringLiteral("%1 bytes read after Close").arg(late)));
    QVERIFY(f.failures.isEmpty());
    fs::remove(uncounted);
}
QTEST_MAIN(MediaPlayerComponentTest)
#include "test_media_player_component.moc"
