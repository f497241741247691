#include "stalling_mount.h"
#include "tests/support/fake_player.h"
#include "ui/browser/directory_list.h"
#include "ui_test_support.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <sys/statfs.h>
#include <unistd.h>

namespace fs = std::filesystem;
using test::GapWatch;
using test::Harness;
using test::StallingMount;
using test::Trailer;

class ChosenFileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stalledDiskNeverFreezesTheWindow();
    void quittingWhileTheDiskIsStalled();
    void handedPathOnAStalledDisk();
    void handedFileWaitsForTheSave();

private:
    QTemporaryDir home;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<StallingMount> stallingMount; // with lenta.mp3 in it, tagged "Antes"
    std::string song;                             // lenta.mp3 itself, beside the mount
};

void ChosenFileTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
}

void ChosenFileTest::init() {
    if (const std::optional<QString> why = test::MountStalling(root, stallingMount))
        QSKIP(qPrintable(*why));
    song = stallingMount->backing.toStdString() + "/lenta.mp3";
    test::WriteBytes(song, std::string(4000, '\x55') + Trailer("Antes"));
}

void ChosenFileTest::cleanup() {
    stallingMount.reset();
    root.reset();
}

void ChosenFileTest::stalledDiskNeverFreezesTheWindow() {
    StallingMount& mount = *stallingMount;
    Harness h;
    QVERIFY(h.exposed);
    h.window->ShowHandedPath(mount.mountPoint.toStdString() + "/lenta.mp3", frmMP3Player::HandedPath::Show);
    QVERIFY(test::WaitForDisk(h.window.get()));
    auto* files = h.Find<ui::FileList>("File1");
    auto* title = h.Find<QLineEdit>("txtTitle");
    auto* status = h.Find<QLabel>("Label8");
    auto* save = h.Find<QPushButton>("CmdWriteTag");
    auto* open = h.Find<QPushButton>("CmdOpen");
    QCOMPARE(title->text(), QStringLiteral("Antes"));

    // A click: the panel says it waits, and shows the tag once the disk answers.
    mount.Stall(true);
    GapWatch click;
    QVERIFY(test::ClickFileOnly(files, QStringLiteral("lenta.mp3")));
    QCOMPARE(status->text(), QStringLiteral("Esperando al disco…"));
    QVERIFY(!save->isEnabled());
    QCOMPARE_LT(click.LongestGapMs(1000), 250);
    mount.Stall(false);
    QTRY_COMPARE(title->text(), QStringLiteral("Antes"));
    QVERIFY(save->isEnabled());
    QCOMPARE(status->text(), QString());

    // A save: the buttons are held until it ends, and the outcome comes after.
    title->setText(QStringLiteral("Después"));
    mount.Stall(true);
    GapWatch saving;
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    QVERIFY(!open->isEnabled());
    QCOMPARE_LT(saving.LongestGapMs(1000), 250);
    QVERIFY(h.window->DiskBusy());
    mount.Stall(false);
    QVERIFY(test::WaitForDisk(save));
    QVERIFY(save->isEnabled() && open->isEnabled());
    QVERIFY(h.dialogs->shown.empty());
    QVERIFY(test::ReadBytes(song).find("Despu\xe9s") != std::string::npos);

    // Abrir: the player opens the file off the window's thread too.
    mount.Stall(true);
    GapWatch opening;
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE_LT(opening.LongestGapMs(1000), 250);
    mount.Stall(false);
    QTest::mouseClick(open, Qt::LeftButton); // Close
}

void ChosenFileTest::quittingWhileTheDiskIsStalled() {
    StallingMount& mount = *stallingMount;
    {
        // A read still waiting is abandoned: the window goes at once, and its result with it.
        Harness h;
        QVERIFY(h.exposed);
        h.window->ShowHandedPath(mount.mountPoint.toStdString() + "/lenta.mp3",
                                 frmMP3Player::HandedPath::Show);
        QVERIFY(test::WaitForDisk(h.window.get()));
        mount.Stall(true);
        QVERIFY(test::ClickFileOnly(h.Find<ui::FileList>("File1"), QStringLiteral("lenta.mp3")));
        QVERIFY(h.window->DiskBusy());
        QElapsedTimer closing;
        closing.start();
        h.window.reset();
        QCOMPARE_LT(closing.elapsed(), 250);
        mount.Stall(false);
        QTest::qWait(200); // the abandoned read ends and finds no window
    }
    {
        // A save still running is waited for: the file gets the new tag all the same.
        Harness h;
        QVERIFY(h.exposed);
        h.window->ShowHandedPath(mount.mountPoint.toStdString() + "/lenta.mp3",
                                 frmMP3Player::HandedPath::Show);
        QVERIFY(test::WaitForDisk(h.window.get()));
        h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Guardado al salir"));
        mount.Stall(true);
        QTest::mouseClick(h.Find<QPushButton>("CmdWriteTag"), Qt::LeftButton);
        QVERIFY(h.window->DiskBusy());
        std::thread answer([&mount] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            mount.Stall(false);
        });
        h.window.reset();
        answer.join();
        QVERIFY(test::ReadBytes(song).find("Guardado al salir") != std::string::npos);
    }
}

namespace {

// The window with a player that records what it is asked.
struct PlayingHarness {
    test::FakePlayer* player = nullptr;
    Harness h{[this](QWidget* frame) {
        return player = new test::FakePlayer(frame);
    }};
    bool Played(const std::string& path) const {
        return std::find(player->calls.begin(), player->calls.end(), "SetFileName:" + path) !=
               player->calls.end();
    }
};

} // namespace

// A path handed on a stalled disk (the command line, another start, the bus): the window answers
// meanwhile, and shows and plays the file once the disk does.
void ChosenFileTest::handedPathOnAStalledDisk() {
    StallingMount& mount = *stallingMount;
    PlayingHarness playing;
    Harness& h = playing.h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    const std::string handed = mount.mountPoint.toStdString() + "/lenta.mp3";
    mount.Stall(true);
    GapWatch handing;
    h.window->ShowHandedPath(handed, frmMP3Player::HandedPath::Play);
    // Another handed meanwhile waits for it; only the latest of those waiting follows.
    h.window->ShowHandedPath(home.path().toStdString(), frmMP3Player::HandedPath::Show);
    QCOMPARE_LT(handing.LongestGapMs(1000), 250);
    QCOMPARE(files->FileName(), QString());
    QVERIFY(playing.player->calls.empty());
    mount.Stall(false);
    QTRY_VERIFY(playing.Played(handed));
    QTRY_COMPARE(h.Find<ui::DirectoryList>("Dir1")->NativePath(), fs::path(home.path().toStdString()));
    QVERIFY(h.dialogs->shown.empty());
}

// The player never reads a file being written: a file handed to be played waits for the save.
void ChosenFileTest::handedFileWaitsForTheSave() {
    StallingMount& mount = *stallingMount;
    PlayingHarness playing;
    Harness& h = playing.h;
    QVERIFY(h.exposed);
    h.window->ShowHandedPath(mount.mountPoint.toStdString() + "/lenta.mp3", frmMP3Player::HandedPath::Show);
    QVERIFY(test::WaitForDisk(h.window.get()));
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Después"));
    mount.Stall(true);
    QTest::mouseClick(h.Find<QPushButton>("CmdWriteTag"), Qt::LeftButton);
    QVERIFY(h.window->DiskBusy());

    const std::string other = home.path().toStdString() + "/otra.mp3";
    test::WriteBytes(other, std::string(500, 'U') + Trailer("Otra"));
    h.dialogs->answers = {true}; // the edits are being saved already
    h.window->ShowHandedPath(other, frmMP3Player::HandedPath::Play);
    QTRY_COMPARE(h.Find<ui::FileList>("File1")->FileName(), QStringLiteral("otra.mp3"));
    QTest::qWait(200);
    QVERIFY(h.window->DiskBusy());
    QVERIFY(playing.player->calls.empty());
    mount.Stall(false);
    QVERIFY(test::WaitForDisk(h.window.get()));
    QTRY_VERIFY(playing.Played(other));
}

QTEST_MAIN(ChosenFileTest)
#include "test_chosen_file.moc"
