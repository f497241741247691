// What the window does on a disk that stops answering (tests/ui/stalling_fs.py): it keeps
// answering, says that it waits, and finishes what was asked once the disk answers.
#include "modules/tag_reader_module.h"
#include "player/back_end_module.h"
#include "player/disk_threads.h"
#include "player/media_player_component.h"
#include "stalling_mount.h"
#include "tests/support/shown_text.h"
#include "ui/browser/drive_list.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;
using test::GapWatch;
using test::Harness;
using test::StallingMount;

class StalledDiskTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tagReaderLoadsOffThread(); // first: the program loads TagLib's module only once
    void listingsAnswerWhileStalled_data();
    void listingsAnswerWhileStalled();
    void startsWithStalledDiskMounted();
    void firstOpenLoadsBackEndOffThread();
    void quittingEndsAtOnce();

private:
    fs::path Mounted(const char* name) const {
        return fs::path(stallingMount->mountPoint.toStdString()) / name;
    }

    QTemporaryDir home;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<StallingMount> stallingMount; // with Carpeta/lenta.mp3 in it
};

void StalledDiskTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
}

void StalledDiskTest::init() {
    if (const std::optional<QString> why = test::MountStalling(root, stallingMount))
        QSKIP(qPrintable(*why));
    const fs::path folder = fs::path(stallingMount->backing.toStdString()) / "Carpeta";
    fs::create_directories(folder);
    test::WriteBytes((folder / "lenta.mp3").native(), std::string(4000, '\x55') + test::Trailer("Lenta"));
}

void StalledDiskTest::cleanup() {
    stallingMount.reset();
    root.reset();
}

void StalledDiskTest::listingsAnswerWhileStalled_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("saysItWaits"); // on Label8
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("Dir1 opens a folder") << "open" << true << QStringList{"lenta.mp3"};
    QTest::newRow("Drive1 returns to its folder") << "place" << true << QStringList{"lenta.mp3"};
    QTest::newRow("the shown folder read again")
        << "refresh" << false << QStringList{"lenta.mp3", "nueva.mp3"};
    QTest::newRow("a file dropped") << "drop" << false << QStringList{"lenta.mp3"};
}

void StalledDiskTest::listingsAnswerWhileStalled() {
    QFETCH(QString, action);
    QFETCH(bool, saysItWaits);
    QFETCH(QStringList, listed);
    Harness h;
    QVERIFY(h.exposed);
    auto* drives = h.Find<ui::DriveList>("Drive1");
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    auto* files = h.Find<ui::FileList>("File1");
    const fs::path folder = Mounted("Carpeta");
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder / "lenta.mp3").native()))});

    // The mount's root answers even while stalled; everything below it waits.
    if (action == "place") {
        drives->setCurrentIndex(1); // "/", which then remembers the folder
        QVERIFY(test::ShowFolder(dirs, folder));
        drives->setCurrentIndex(0);
        QVERIFY(test::WaitForDisk(dirs));
    }
    QVERIFY(test::ShowFolder(dirs, action == "refresh" ? folder : Mounted("")));
    if (action == "refresh")
        std::ofstream(folder / "nueva.mp3").put('x'); // read again 50 ms after, once stalled

    stallingMount->Stall(true);
    GapWatch watch;
    if (action == "open") {
        for (QTreeWidgetItemIterator it(dirs); *it; ++it)
            if ((*it)->text(0) == QLatin1String("Carpeta"))
                dirs->setCurrentItem(*it);
        QTest::keyClick(dirs, Qt::Key_Return);
    } else if (action == "place") {
        drives->setCurrentIndex(1);
    } else if (action == "drop") {
        const QPoint at = h.window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h.window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h.window.get(), &drop);
        QVERIFY(drop.isAccepted());
    }
    if (saysItWaits)
        QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral("Esperando al disco…"));
    QCOMPARE_LT(watch.LongestGapMs(800), 250);

    stallingMount->Stall(false);
    QTRY_COMPARE(dirs->property("path").toString(), QString::fromStdString(folder.native()));
    QTRY_COMPARE(test::ListedNames(files), listed);
    QVERIFY(test::WaitForDisk(dirs));
    QCOMPARE(h.Find<QLabel>("Label8")->text().trimmed(), QString());
    if (action == "drop")
        QTRY_COMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Lenta"));
    QVERIFY(h.dialogs->shown.empty());
}

// A program installed on a disk that stalls: TagLib's module, which has the standard genre names
// behind the genre number's tooltip, is loaded off the window's thread; the tooltip says nothing
// of them until it is there.
void StalledDiskTest::tagReaderLoadsOffThread() {
    if (modules::TagReaderIfLoaded())
        QSKIP("TagLib's module was loaded before this test");
    const QString installed = stallingMount->backing + "/reproductor-mp3-taglib.so";
    QVERIFY(QFile::copy(modules::TagReaderModuleLocations().last(), installed));
    const fs::path song = fs::path(home.path().toStdString()) / "rock.mp3";
    test::WriteBytes(song.native(), std::string(4000, '\x55') + test::Trailer("Rock", "", "", "", "", 17));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ShowFolder(h.Find<ui::DirectoryList>("Dir1"), song.parent_path()));

    stallingMount->Stall(true);
    // The module's first load begins on the stalled disk, as if the program were installed there.
    const QStringList locations{stallingMount->mountPoint + "/reproductor-mp3-taglib.so",
                                modules::TagReaderModuleLocations().last()};
    auto loading = QtConcurrent::run(&player::DiskThreads(),
                                     [locations] { return modules::LoadedTagReader(locations); });
    QTest::qWait(100); // the load waits on the disk before the file is chosen
    GapWatch watch;
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("rock.mp3")));
    auto* code = h.Find<QLineEdit>("txtGenreCode");
    QCOMPARE(code->text(), QStringLiteral("17"));
    QCOMPARE_LT(watch.LongestGapMs(800), 250);
    QCOMPARE(test::ShownTip(code->toolTip()), QString());

    stallingMount->Stall(false);
    QTRY_COMPARE(test::ShownTip(code->toolTip()),
                 QStringLiteral("Otros reproductores, con la numeración estándar de ID3v1, muestran el 17 "
                                "como «\u2068Rock\u2069»"));
    QVERIFY(loading.result());
}

// The mounted volumes are asked about off the window's thread: the window comes up at once.
void StalledDiskTest::startsWithStalledDiskMounted() {
    stallingMount->Stall(true);
    QElapsedTimer building;
    building.start();
    ui::Seams seams;
    seams.dialogs = std::make_unique<test::FakeDialogs>();
    seams.endProgram = [] {
    };
    frmMP3Player window(std::move(seams));
    QCOMPARE_LT(building.elapsed(), 250);
    window.show();
    GapWatch watch;
    QCOMPARE_LT(watch.LongestGapMs(800), 250);
    stallingMount->Stall(false);
}

// A program installed on a disk that stalls: the back end's module is looked for and loaded beside
// the first open, off the window's thread.
void StalledDiskTest::firstOpenLoadsBackEndOffThread() {
    const QString installed = stallingMount->backing + "/reproductor-mp3-playback.so";
    QVERIFY(QFile::copy(player::BackEndModuleLocations().last(), installed));
    const fs::path song = fs::path(home.path().toStdString()) / "abrir.mp3";
    test::WriteBytes(song.native(), std::string(4000, '\x55'));
    player::MediaPlayerComponent player(nullptr, {},
                                        {stallingMount->mountPoint + "/reproductor-mp3-playback.so",
                                         player::BackEndModuleLocations().last()});
    int state = -1;
    connect(&player, &player::PlayerComponent::OpenStateChanged, this,
            [&state](int, int next) { state = next; });

    stallingMount->Stall(true);
    GapWatch watch;
    player.SetFileName(song);
    QCOMPARE(state, static_cast<int>(player::OpenState::Opening));
    QCOMPARE_LT(watch.LongestGapMs(800), 250);
    stallingMount->Stall(false);
    // Open or given up (these bytes are no MP3 stream): either way the open has ended.
    QTRY_VERIFY_WITH_TIMEOUT(state != static_cast<int>(player::OpenState::Opening), 10000);
    player.SetFileName({});
}

// Reads left waiting on the stalled disk (a listing, the player's open) do not hold the exit, nor
// the session bus name the process holds until it ends.
void StalledDiskTest::quittingEndsAtOnce() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Under the sanitizers, the leak check at exit stops every thread, and one blocked in the
    // frozen file system never stops: the check would hold the exit, not the program.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":detect_leaks=0"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    stallingMount->Freeze(true);
    program.start(QStringLiteral(MP3_STALLED_EXIT_HELPER),
                  {QString::fromStdString(Mounted("Carpeta").native()),
                   QString::fromStdString((Mounted("Carpeta") / "lenta.mp3").native())});
    QVERIFY(program.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return program.readAllStandardOutput().contains("quitting"); }, 10000));
    QElapsedTimer ending;
    ending.start();
    const bool ended = program.waitForFinished(3000);
    stallingMount->Freeze(false);
    QVERIFY(ended);
    // The disk answers only once thawed: an exit that waited for it would not end by itself.
    QCOMPARE_LT(ending.elapsed(), 1000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(StalledDiskTest)
#include "test_stalled_disk.moc"
