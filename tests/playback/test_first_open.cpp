// The first file a new account opens: GStreamer has no registry yet and builds one first.
#include "player/media_player_component.h"
#include "tests/support/sound_server.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace {

const std::filesystem::path ThreeSeconds = std::filesystem::path(MP3_FIXTURE_DIR) / "tone-3s.mp3";
constexpr int Patience = 15000;

} // namespace

class FirstOpenTest : public QObject {
    Q_OBJECT
private slots:
    void registryIsBuiltOffTheWindowsThread();
};

// A 10 ms timer on the window's thread measures how long the thread is kept from it while the
// registry is built (a third of a second here) and the file opens.
void FirstOpenTest::registryIsBuiltOffTheWindowsThread() {
    const test::SoundServer sound;
    QVERIFY(sound.Ready());
    const QTemporaryDir account;
    const QString registry = account.filePath(QStringLiteral("registry.bin"));
    qputenv("GST_REGISTRY", registry.toLocal8Bit());

    QStringList failures;
    player::MediaPlayerComponent MediaPlayer1(nullptr,
                                              [&](QWidget*, const QString& text) { failures << text; });
    QSignalSpy states(&MediaPlayer1, &player::PlayerComponent::OpenStateChanged);
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    ticker.start(10);
    QTest::qWait(50);
    longestGap = 0;
    sinceTick.restart();

    MediaPlayer1.SetFileName(ThreeSeconds);
    MediaPlayer1.SetAutoStart(false);
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(1).toInt() == int(player::OpenState::Open),
                             Patience);
    ticker.stop();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY2(QFileInfo::exists(registry), "GStreamer built no registry of its own");
    QVERIFY2(longestGap <= 150,
             qPrintable(QStringLiteral("the window's thread was held %1 ms").arg(longestGap)));
}

QTEST_MAIN(FirstOpenTest)
#include "test_first_open.moc"
