// The real pipeline's failures and its threads, on the real back end: what GStreamer gives up, and
// a window that never waits on it, whatever the file or however often it is opened and closed.
#include "player/media_player_component.h"
#include "tests/support/failure_text.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/real_player.h"
#include "tests/support/sound_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = MP3_FIXTURE_DIR;
const fs::path ThreeSeconds = Fixtures / "tone-3s.mp3";
const fs::path TwoMinutesFive = Fixtures / "tone-2m05.6s.mp3";
const fs::path Picture = Fixtures / "picture.mp3";
const fs::path JpegPicture = Fixtures / "picture-jpeg.mp3";
const fs::path SixtySecondsVbr = Fixtures / "vbr-60s.mp3";
const fs::path TenSeconds22k = Fixtures / "tone-10s-22k.mp3";
const fs::path NotAudio = fs::path(MP3_TEST_DATA_DIR) / "not-audio.mp3";

using Fixture = test::RealPlayer;
using test::Patience;

// Opens `file` paused and waits until it is open.
bool OpenPaused(Fixture& f, const fs::path& file) {
    f.MediaPlayer1.SetFileName(file);
    f.MediaPlayer1.SetAutoStart(false);
    return QTest::qWaitFor([&] { return f.LastState() == int(player::OpenState::Open); }, Patience);
}

// Closes what is open and waits until its pipeline has let the file go, and so is the spare.
bool CloseAndLetGo(Fixture& f, const fs::path& file) {
    f.MediaPlayer1.SetFileName({});
    return QTest::qWaitFor([&] { return test::DescriptorsOf(file) == 0; }, Patience);
}

} // namespace

class PlayerPipelineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unplayableFileReturnsToClosed_data();
    void unplayableFileReturnsToClosed();
    void filesInTurnPlayTheirOwn();
    void closedWhileTheKeptPipelinePrerolls();
    void soundServerGoneWhileThePipelineWaits();
    void fifoInPlaceOfAFileLeavesTheWindowAnswering();
    void cyclesNeverHoldTheWindow();
    void destroyWhilePlaying();

private:
    std::unique_ptr<test::SoundServer> sound;
};

void PlayerPipelineTest::initTestCase() {
    sound = std::make_unique<test::SoundServer>();
    QVERIFY2(sound->Ready(), "the test's sound server (pulseaudio) did not start");
    QVERIFY2(fs::exists(ThreeSeconds), "fixtures are built with the test");
}

void PlayerPipelineTest::unplayableFileReturnsToClosed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notMp3 = QStringLiteral("no es un MP3 válido");
    // What is no regular file never reaches the back end: test_player_logic gives those.
    QTest::newRow("text named .mp3") << "text" << notMp3;
    // Where GStreamer's display sinks are installed and no display is at hand, building one
    // for a picture crashes in the sink's own thread.
    QTest::newRow("PNG named .mp3") << "picture" << QStringLiteral("no contiene sonido");
    QTest::newRow("JPEG named .mp3") << "jpeg" << QStringLiteral("no contiene sonido");
    QTest::newRow("empty") << "empty" << notMp3;
}

void PlayerPipelineTest::unplayableFileReturnsToClosed() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path path = fs::path(dir.path().toStdString()) / "song.mp3";
    if (kind == "text") {
        fs::copy_file(NotAudio, path);
    } else if (kind == "picture") {
        fs::copy_file(Picture, path);
    } else if (kind == "jpeg") {
        fs::copy_file(JpegPicture, path);
    } else if (kind == "empty") {
        QFile(path).open(QIODevice::WriteOnly);
    }

    Fixture f;
    // On the pipeline a good file played in, which the failure must not leave to the next.
    QVERIFY(OpenPaused(f, TwoMinutesFive));
    QVERIFY(CloseAndLetGo(f, TwoMinutesFive));
    f.MediaPlayer1.SetFileName(path);
    f.MediaPlayer1.SetAutoStart(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.failures.size(), 1, Patience);
    QCOMPARE(f.LastState(), 0);
    QVERIFY(f.states.size() >= 2);
    const QString& text = f.failures.first();
    QVERIFY2(test::TellsWhyNotPlayed(text, path, reason), qPrintable(text));
    QCOMPARE(f.MediaPlayer1.DurationSeconds(), 0.0);
    QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);

    // The component goes on: the next good file opens and plays.
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(player::OpenState::Open), Patience);
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QCOMPARE(f.failures.size(), 1);
}

// Each file in turn, in the pipeline the one before played in: its own length, from its start, to
// its own end, whatever the one before left in the pipeline.
void PlayerPipelineTest::filesInTurnPlayTheirOwn() {
    const struct {
        fs::path file;
        double seconds;
    } files[] = {
        {TwoMinutesFive, 125.6}, {ThreeSeconds, 3.0}, {SixtySecondsVbr, 60.0}, {TenSeconds22k, 10.0}};
    Fixture f;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [file, seconds] : files) {
            const QByteArray name = QByteArray::fromStdString(file.filename().string());
            QVERIFY2(OpenPaused(f, file), name);
            QVERIFY2(qAbs(f.MediaPlayer1.DurationSeconds() - seconds) < 0.4,
                     qPrintable(QStringLiteral("%1: %2 s").arg(name).arg(f.MediaPlayer1.DurationSeconds())));
            QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
            QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
            QVERIFY2(f.MediaPlayer1.PositionSeconds() < 2.0,
                     name); // from the start, not from where the last was
            // Near its end: it plays to it and waits at its start, open.
            f.MediaPlayer1.SeekTo(seconds - 1.0);
            QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > seconds - 1.5, Patience);
            QTRY_COMPARE_WITH_TIMEOUT(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"), Patience);
            QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds(), 0.0, Patience);
            QCOMPARE(f.LastState(), int(player::OpenState::Open));
            QVERIFY2(CloseAndLetGo(f, file), name);
        }
    }
    QVERIFY2(f.failures.isEmpty(), qPrintable(f.failures.join(QLatin1Char('\n'))));
}

// Closed at every point of its opening, the kept pipeline goes back to wait for the next file,
// which opens in it as if nothing had been.
void PlayerPipelineTest::closedWhileTheKeptPipelinePrerolls() {
    Fixture f;
    QVERIFY(OpenPaused(f, ThreeSeconds));
    QVERIFY(CloseAndLetGo(f, ThreeSeconds));
    for (int delay = 0; delay <= 30; delay += 2) {
        f.MediaPlayer1.SetFileName(ThreeSeconds);
        f.MediaPlayer1.SetAutoStart(true);
        QTest::qWait(delay);
        QVERIFY(CloseAndLetGo(f, ThreeSeconds));
        QVERIFY(OpenPaused(f, TwoMinutesFive));
        QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
        QCOMPARE(f.MediaPlayer1.PositionSeconds(), 0.0);
        QCOMPARE(f.PlayPause()->toolTip(), QStringLiteral("Reproducir"));
        QVERIFY(CloseAndLetGo(f, TwoMinutesFive));
    }
    QVERIFY(OpenPaused(f, ThreeSeconds));
    QTest::mouseClick(f.PlayPause(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QVERIFY2(f.failures.isEmpty(), qPrintable(f.failures.join(QLatin1Char('\n'))));
}

// The pipeline kept after a file holds its connection to the sound server; the server restarted
// meanwhile (a desktop's sound server is, after a crash or an update), the next file plays all the
// same, with no failure shown.
void PlayerPipelineTest::soundServerGoneWhileThePipelineWaits() {
    Fixture f;
    QVERIFY(OpenPaused(f, ThreeSeconds));
    QVERIFY(CloseAndLetGo(f, ThreeSeconds));
    sound.reset();
    sound = std::make_unique<test::SoundServer>();
    QVERIFY(sound->Ready());
    f.MediaPlayer1.SetFileName(TwoMinutesFive);
    f.MediaPlayer1.SetAutoStart(true);
    QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1.PositionSeconds() > 0.2, Patience);
    QVERIFY2(f.failures.isEmpty(), qPrintable(f.failures.join(QLatin1Char('\n'))));
    QVERIFY(CloseAndLetGo(f, TwoMinutesFive));
}

void PlayerPipelineTest::fifoInPlaceOfAFileLeavesTheWindowAnswering() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path listed = fs::path(dir.path().toStdString()) / "listed.mp3";
    fs::copy_file(ThreeSeconds, listed);
    Fixture f;
    f.MediaPlayer1.SetFileName(ThreeSeconds);
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(player::OpenState::Open), Patience);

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
    QTRY_COMPARE_WITH_TIMEOUT(f.LastState(), int(player::OpenState::Open), Patience);
    QVERIFY(qAbs(f.MediaPlayer1.DurationSeconds() - 125.6) < 0.4);
}

// Opens, plays, seeks and closes again and again while a 10 ms timer on the window's thread
// measures how long the thread was kept from it.
void PlayerPipelineTest::cyclesNeverHoldTheWindow() {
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
        QVERIFY(QTest::qWaitFor([&] { return f.LastState() == int(player::OpenState::Open); }, Patience));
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

// Destroyed while it plays, the component returns at once; the pipeline goes down on its own and
// only then lets the file go.
void PlayerPipelineTest::destroyWhilePlaying() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path playing = fs::path(dir.path().toStdString()) / "destroyed.mp3";
    fs::copy_file(TwoMinutesFive, playing);
    for (int round = 0; round < 3; ++round) {
        auto f = std::make_unique<Fixture>();
        f->MediaPlayer1.SetFileName(playing);
        QTRY_COMPARE_WITH_TIMEOUT(f->LastState(), int(player::OpenState::Open), Patience);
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

QTEST_MAIN(PlayerPipelineTest)
#include "test_player_pipeline.moc"
