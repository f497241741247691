// The back end's module as the program's end meets it: unloaded while a file plays.
#include "player/back_end_module.h"
#include "player/file_source.h"
#include "player/player_back_end.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/sound_server.h"

#include <QElapsedTimer>
#include <QPluginLoader>
#include <QTest>

#include <filesystem>
#include <memory>
#include <variant>

namespace fs = std::filesystem;

namespace {

const fs::path TwoMinutesFive = fs::path(MP3_FIXTURE_DIR) / "tone-2m05.6s.mp3";
constexpr int Patience = 15000;

struct Recorder final : player::PlayerBackEndEvents {
    bool opened = false;
    bool failed = false;
    void BackEnd_Opened(player::OpenTicket) override { opened = true; }
    void BackEnd_Failed(player::OpenTicket, player::FailureReason) override { failed = true; }
    void BackEnd_DurationChanged(player::OpenTicket, qint64) override {}
    void BackEnd_PositionChanged(player::OpenTicket, qint64) override {}
    void BackEnd_PlayingChanged(player::OpenTicket, bool) override {}
    void BackEnd_Ended(player::OpenTicket) override {}
};

} // namespace

class BackEndModuleTest : public QObject {
    Q_OBJECT
private slots:
    void unloadWaitsForThePipeline();
};

// The back end is gone at once, and its pipeline goes down on its own thread; the module's unload,
// at the program's end, waits for that (a second at most), so no code of the module runs after it.
void BackEndModuleTest::unloadWaitsForThePipeline() {
    const test::SoundServer sound;
    QVERIFY(sound.Ready());
    QPluginLoader loader(player::BackEndModuleLocations().last());
    auto* factory = qobject_cast<player::PlayerBackEndFactory*>(loader.instance());
    QVERIFY2(factory != nullptr, qPrintable(loader.errorString()));

    Recorder events;
    auto backEnd = factory->Create(events);
    QVERIFY(backEnd != nullptr);
    auto source = player::OpenFileSource(TwoMinutesFive);
    QVERIFY(std::holds_alternative<player::FileSource>(source));
    backEnd->Open(std::move(std::get<player::FileSource>(source)), 0, 100, false, false);
    QTRY_VERIFY_WITH_TIMEOUT(events.opened || events.failed, Patience);
    QVERIFY(!events.failed);
    backEnd->Play();
    QTRY_VERIFY_WITH_TIMEOUT(backEnd->Position() > 200, Patience);

    backEnd.reset();
    QElapsedTimer unloading;
    unloading.start();
    QVERIFY(loader.unload());
    QVERIFY2(unloading.elapsed() < 1500, qPrintable(QString::number(unloading.elapsed())));
    QCOMPARE(test::DescriptorsOf(TwoMinutesFive), 0); // the pipeline was down before the unload returned
    QTest::qWait(500);                                // and nothing of it runs on afterwards
}

QTEST_MAIN(BackEndModuleTest)
#include "test_back_end_module.moc"
