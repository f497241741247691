#include "player/playback_failure.h"
#include "tests/support/fake_player.h"
#include "tests/support/shown_text.h"
#include "ui_test_support.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using test::FakePlayer;
using test::Harness;

// The playback panel as the window wires it: the selected file reaches the player, the player's
// reports drive the labels and PlayerOpen, and saving waits until the file is closed.
class WindowPlaybackTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void openCloseFollowsThePlayer();
    void elapsedLabelFollowsThePosition();
    void playerFailureIsTheWindowsBox();
    void playerFailureWaitsForTheBoxUp();
    void tellsWhichFileIsOpen();

private:
    std::string File(const std::string& name) const { return home.path().toStdString() + "/" + name; }
    static Harness WithFake(FakePlayer*& player) {
        return Harness([&player](QWidget* frame) { return player = new FakePlayer(frame); });
    }
    QTemporaryDir home;
};

void WindowPlaybackTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
}

void WindowPlaybackTest::openCloseFollowsThePlayer() {
    const std::string audio(2000, '\x55');
    const std::string original = audio + test::Trailer("Tema", "", "", "", "", 3);
    test::WriteBytes(File("tema.mp3"), original);
    FakePlayer* player = nullptr;
    Harness h = WithFake(player);
    QVERIFY(h.exposed);
    QVERIFY(player);
    auto* open = h.Find<QPushButton>("CmdOpen");
    auto* total = h.Find<QLabel>("lbTotalTime");
    QCOMPARE(open->text(), QStringLiteral("A&brir"));
    QCOMPARE(total->text(), QString());

    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("tema.mp3")));
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(player->calls,
             (std::vector<std::string>{"SetFileName:" + File("tema.mp3"), "SetAutoStart:false"}));
    QCOMPARE(open->text(), QStringLiteral("Close"));
    QVERIFY(!h.window->State().PlayerOpen); // only the player's report opens it

    player->duration = 125.6;
    emit player->OpenStateChanged(int(player::OpenState::Closed), int(player::OpenState::Open));
    QCOMPARE(total->text(), QStringLiteral("02:06"));
    QVERIFY(h.window->State().PlayerOpen);

    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Cambiado"));
    QVERIFY(test::ClickSave(h));
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("MP3 Tag Error"));
    QCOMPARE(h.dialogs->shown[0].text, QStringLiteral("No puedes guardar en un archivo ya abierto."));
    QCOMPARE(test::ReadBytes(File("tema.mp3")), original);

    player->calls.clear();
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(player->calls, std::vector<std::string>{"SetFileName:"});
    QCOMPARE(open->text(), QStringLiteral("Open"));
    player->duration = 0;
    emit player->OpenStateChanged(int(player::OpenState::Open), int(player::OpenState::Closed));
    QCOMPARE(total->text(), QStringLiteral("00:00"));
    QVERIFY(!h.window->State().PlayerOpen);

    QVERIFY(test::ClickSave(h));
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(test::ReadBytes(File("tema.mp3")), audio + test::Trailer("Cambiado", "", "", "", "", 3));
}

void WindowPlaybackTest::elapsedLabelFollowsThePosition() {
    FakePlayer* player = nullptr;
    Harness h = WithFake(player);
    QVERIFY(h.exposed);
    auto* elapsed = h.Find<QLabel>("lbElapsedTime");
    QCOMPARE(elapsed->text(), QString()); // blank until Timer1's first tick
    QTRY_COMPARE(elapsed->text(), QStringLiteral("00:00"));
    emit player->OpenStateChanged(int(player::OpenState::Closed),
                                  int(player::OpenState::Open)); // the poll runs while a file is open
    player->position = 65.2;
    QTRY_COMPARE(elapsed->text(), QStringLiteral("01:05"));
    QCOMPARE(h.window->State().Minutes, std::int16_t(1));
    QCOMPARE(h.window->State().Seconds, std::int16_t(5));
}

// The real player, as the window makes it, tells a file it cannot open through the window's
// dialogs, after the click has returned.
void WindowPlaybackTest::playerFailureIsTheWindowsBox() {
    test::WriteBytes(File("perdido.mp3"), std::string(2000, '\x55'));
    Harness h;
    QVERIFY(h.exposed);
    auto* open = h.Find<QPushButton>("CmdOpen");
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("perdido.mp3")));
    QVERIFY(QFile::remove(QString::fromStdString(File("perdido.mp3"))));

    QTest::mouseClick(open, Qt::LeftButton);
    QTRY_COMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("Reproductor MP3"));
    QCOMPARE(h.dialogs->shown[0].text,
             player::FailureText(File("perdido.mp3"), player::FailureReason::Unreadable));
    QVERIFY(h.dialogs->shown[0].text.startsWith(QStringLiteral("No se puede reproducir el archivo:\n")));
    QVERIFY(!h.window->State().PlayerOpen);
}

// A file the player fails to open while a box is up (a media key's Play, a handed file) is told
// once the box has closed, not over it.
void WindowPlaybackTest::playerFailureWaitsForTheBoxUp() {
    test::WriteBytes(File("ida.mp3"), std::string(2000, '\x55'));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("ida.mp3")));
    QVERIFY(QFile::remove(QString::fromStdString(File("ida.mp3"))));
    std::size_t shownWhileUp = 0;
    h.dialogs->whileShown = [&, once = false]() mutable {
        if (std::exchange(once, true))
            return;
        QTest::mouseClick(h.Find<QPushButton>("CmdOpen"), Qt::LeftButton);
        QTest::qWait(1000); // the player has found the file gone
        shownWhileUp = h.dialogs->shown.size();
    };

    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Cambiado"));
    QVERIFY(test::ClickSave(h));
    QTRY_COMPARE(h.dialogs->shown.size(), std::size_t(2));
    QCOMPARE(shownWhileUp, std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("MP3 Tag Error"));
    QCOMPARE(h.dialogs->shown[1].title, QStringLiteral("Reproductor MP3"));
    QCOMPARE(h.dialogs->shown[1].text,
             player::FailureText(File("ida.mp3"), player::FailureReason::Unreadable));
    QTest::qWait(200);
    QCOMPARE(h.dialogs->shown.size(), std::size_t(2));
}

// After a click elsewhere in the list the panel shows another file: the player, the total time and
// the open file's row say which one the player holds, until it closes.
void WindowPlaybackTest::tellsWhichFileIsOpen() {
    const std::string audio(2000, '\x55');
    test::WriteBytes(File("Canción.mp3"), audio);
    test::WriteBytes(File("otra.mp3"), audio);
    FakePlayer* player = nullptr;
    Harness h = WithFake(player);
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    auto* total = h.Find<QLabel>("lbTotalTime");
    const QString description = player->accessibleDescription();
    const auto row = [files](const QString& name) {
        return files->model()->index(test::ListedNames(files).indexOf(name), 0);
    };

    QVERIFY(test::ClickFile(files, QStringLiteral("Canción.mp3")));
    player->ShowOpen(File("Canción.mp3"), 3.0);
    QVERIFY(test::ClickFile(files, QStringLiteral("otra.mp3")));
    const QString open = QStringLiteral("Abierto: \u2068Canción.mp3\u2069");
    for (QWidget* control : {static_cast<QWidget*>(player), static_cast<QWidget*>(total)}) {
        QCOMPARE(test::ShownTip(control->toolTip()), open);
        QVERIFY2(control->accessibleDescription().endsWith(open),
                 qPrintable(control->accessibleDescription()));
    }
    QVERIFY(player->accessibleDescription().startsWith(description));
    QVERIFY(!row(QStringLiteral("Canción.mp3")).data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(row(QStringLiteral("Canción.mp3")).data(Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("Abierto en el reproductor"));
    QVERIFY(!row(QStringLiteral("otra.mp3")).data(Qt::DecorationRole).isValid());

    player->ShowOpen({}, 0.0);
    for (QWidget* control : {static_cast<QWidget*>(player), static_cast<QWidget*>(total)})
        QCOMPARE(control->toolTip(), QString());
    QCOMPARE(player->accessibleDescription(), description);
    QVERIFY(!row(QStringLiteral("Canción.mp3")).data(Qt::DecorationRole).isValid());
}

QTEST_MAIN(WindowPlaybackTest)
#include "test_window_playback.moc"
