/*
 * Drives a real window, whose player records the calls it gets, with files that arrive from
 * outside it. The test process claims the role of running copy once. Each test then builds its own
 * Running and, where requests come through the application's bus name, gives its window to
 * instance.Serve first. Requests come from child processes, from org.freedesktop.Application
 * calls, from the MPRIS player or straight from the test. The outcome is read from the player's
 * record, the folder and file lists, and the dialogs shown. The window may act after it has
 * answered, so expected changes are mostly polled, and expected silence is checked after a short
 * wait.
 */
#include "app/session_instance.h"
#include "tests/support/fake_player.h"
#include "tests/ui/ui_test_support.h"
#include "ui/browser/directory_list.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

// How long the remote control may take to answer while refused calls flood the window; the
// sanitizers' build runs several times slower.
#ifdef __SANITIZE_ADDRESS__
constexpr int MprisPatience = 8000;
#else
constexpr int MprisPatience = 2000;
#endif

const QString AppId = QStringLiteral(MP3_APP_ID);
// Matched as a substring of the registered names, so a name that goes on after this text is found
// too.
const QString MprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.reproductor_mp3");

// The real window with a fake player, reached by the bus as the running copy.
struct Running {
    // Must stay declared before h: the harness calls the lambda that sets it while h is being
    // built, and a later declaration would put it back to null afterwards.
    test::FakePlayer* player = nullptr;
    test::Harness h{[this](QWidget* frame) {
        return player = new test::FakePlayer(frame);
    }};

    fs::path Folder() const { return h.Find<ui::DirectoryList>("Dir1")->NativePath(); }
    QString File() const { return h.Find<ui::FileList>("File1")->FileName(); }
    // The path must be set somewhere after the first SetAutoStart:true; other calls may lie
    // between. With the record "SetFileName:", "SetAutoStart:true", "SetFileName:/m/a.mp3" it is
    // true for /m/a.mp3, while a path set only before the auto start does not count.
    bool Played(const fs::path& path) const {
        const auto& calls = player->calls;
        const auto autoStart = std::find(calls.begin(), calls.end(), "SetAutoStart:true");
        return autoStart != calls.end() &&
               std::find(autoStart, calls.end(), "SetFileName:" + path.string()) != calls.end();
    }
    // Looks for an absolute path after the colon. A bare "SetFileName:" closes the player's file
    // and so is no opening.
    bool Opened() const {
        return std::any_of(player->calls.begin(), player->calls.end(),
                           [](const std::string& call) { return call.starts_with("SetFileName:/"); });
    }
};

// The defaults are also the result of a program that did not start or did not end in time, so a
// check for exit code 0 fails for those too.
struct Run {
    int exitCode = -1;
    qint64 milliseconds = 0;
};

// A later start of the program, as from a terminal or a file manager; the test's own event loop
// answers it meanwhile.
Run StartAgain(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(QStringLiteral(MP3_PROGRAM), arguments);
    if (!program.waitForStarted())
        return {};
    // Started once the process is up, so the time measured is the program's own run without its
    // launch.
    QElapsedTimer clock;
    clock.start();
    // The spy waits with the event loop running. QProcess::waitForFinished would block this
    // thread, and the window living in it could not answer the child.
    if (!finished.wait(10000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    // An exit code means something only after a normal exit; a crash is turned into -1.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1, clock.elapsed()};
}

// The rest is inherited, including the HOME set in initTestCase and the session bus on which the
// child finds this copy.
QProcessEnvironment OffscreenEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Fully encoded, as a caller on the bus would send it: "canción.mp3" ends up as
// "canci%C3%B3n.mp3".
QString Uri(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.native())).toString(QUrl::FullyEncoded);
}

} // namespace

// Files handed to the running window from outside: by a later start, by the bus (a file manager's
// Open, the remote control's OpenUri and Play), and the first start's own.
class HandedFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the others. A slot ending in _data fills the table for the
    // test of the same name, which then runs once per row.
    void initTestCase();
    void secondStartHandsOver_data();
    void secondStartHandsOver();
    void secondStartNeedsNoDisplay();
    void openClosesTheOpenFileFirst();
    void unsavedEditsAsked_data();
    void unsavedEditsAsked();
    void unknownActionRefused();
    void floodOfRefusedOpensOneBox();
    void floodOfOpensOverUnsavedEditsOneQuestion_data();
    void floodOfOpensOverUnsavedEditsOneQuestion();
    void remoteOpenUri_data();
    void remoteOpenUri();
    void remotePlayOpensTheChosenFile();
    void firstStartWithAFilePlaysIt();
    void noSessionBusTwoWindows();
    void noAnswerOwnWindow();

private:
    QDBusMessage CallApplication(const QString& method, const QVariantList& arguments);
    // Sends `count` Opens of `uri` without waiting; true once every one has been answered, with
    // the MPRIS player answering a call meanwhile within two seconds.
    // Sends `count` Opens of `uri` without waiting, then asks the remote control for its status: true
    // when it answers within `mprisPatience` ms and every Open is answered.
    bool FloodOfOpens(const QString& uri, int count, int& refused, int mprisPatience);
    QString MprisName();

    QTemporaryDir dir;
    // song lies in the Rock subfolder and other directly in the music folder, so going from one to
    // the other changes the folder shown as well as the file.
    fs::path music, song, other;
    // Outlives the windows: it is claimed once, and a test passes it its own window through Serve.
    // Tests that leave Serve out reach their window through MPRIS or directly.
    SessionInstance instance;
};

void HandedFilesTest::initTestCase() {
    QVERIFY(dir.isValid());
    // Set before any window or child process exists, so that they find the temporary folder as
    // their home.
    qputenv("HOME", QFile::encodeName(dir.path()));
    // The accents here and in canción.mp3 make the paths differ between plain and percent-encoded
    // form, which tests the decoding on the way in.
    music = fs::path(dir.path().toStdString()) / "Música";
    fs::create_directories(music / "Rock");
    song = music / "Rock" / "canción.mp3";
    other = music / "otra.mp3";
    // The trailer carries the title that the edit box shows later: "Una cancion" for song, "Otra"
    // for other. These differ from the file names, so a title check proves that the tag was read.
    test::WriteBytes(song, std::string(500, 'U') + test::Trailer("Una cancion"));
    test::WriteBytes(other, std::string(500, 'U') + test::Trailer("Otra"));
    test::WriteBytes(music / "foto.png", "\x89PNG");
    // This process is the running copy for the whole test.
    QCOMPARE(instance.Claim({}), SessionInstance::Start::First);
}

// BlockWithGui keeps events running during the wait, so the window in this same thread goes on
// working. With no reply in 5 s the result is an ErrorMessage, which makes a check for
// ReplyMessage fail instead of hanging.
QDBusMessage HandedFilesTest::CallApplication(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(AppId, ApplicationObjectPath(AppId),
                                                       QStringLiteral("org.freedesktop.Application"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
}

// The window's remote control, once it is on the bus and the one of a window before it is gone.
QString HandedFilesTest::MprisName() {
    QStringList names;
    // Waits for exactly one name. With two, the window of the test before may still be registered,
    // and taking either could address the wrong one. After 5 s of none or several the result is
    // empty, which callers have to check.
    const bool one = QTest::qWaitFor(
        [&] {
            names = QDBusConnection::sessionBus().interface()->registeredServiceNames().value().filter(
                MprisPrefix);
            return names.size() == 1;
        },
        5000);
    return one ? names.front() : QString();
}

void HandedFilesTest::secondStartHandsOver_data() {
    QTest::addColumn<QStringList>("arguments"); // "~" stands for the music folder
    QTest::addColumn<QString>("folder");        // shown afterwards, below the music folder
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("plays");
    QTest::newRow("file") << QStringList{"~/Rock/canción.mp3"} << "Rock"
                          << "canción.mp3" << true;
    // Resolved against the child's working directory, which it inherits from this process; the
    // test sets that to the music folder before the start.
    QTest::newRow("relative file") << QStringList{"Rock/canción.mp3"} << "Rock"
                                   << "canción.mp3" << true;
    QTest::newRow("file URI") << QStringList{"file://~/Rock/canción.mp3"} << "Rock"
                              << "canción.mp3" << true;
    QTest::newRow("several: the first") << QStringList{"~/Rock/canción.mp3", "~/otra.mp3"} << "Rock"
                                        << "canción.mp3" << true;
    // A folder is only shown: no file becomes chosen and nothing plays.
    QTest::newRow("folder") << QStringList{"~/Rock"} << "Rock" << QString() << false;
    // With --edit the file is chosen so that its tag can be edited, but the player must not open
    // it.
    QTest::newRow("--edit") << QStringList{"--edit", "~/Rock/canción.mp3"} << "Rock"
                            << "canción.mp3" << false;
    // An empty folder column means that the folder shown before must still be shown afterwards.
    QTest::newRow("no argument: raised") << QStringList{} << "" << QString() << false;
}

void HandedFilesTest::secondStartHandsOver() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(bool, plays);
    const QString musicText = QString::fromStdString(music.native());
    // The URI form has to be replaced first, with the encoded path. The plain replacement would
    // otherwise take its "~" too and put the unencoded path into the URI. The slashes are kept out
    // of the encoding so that it stays a path.
    for (QString& argument : arguments) {
        argument
            .replace(QStringLiteral("file://~"),
                     QStringLiteral("file://") + QUrl::toPercentEncoding(musicText, "/"))
            .replace(QLatin1Char('~'), musicText);
    }
    QVERIFY(QDir::setCurrent(musicText));
    Running running;
    QVERIFY(running.h.exposed);
    instance.Serve(*running.h.window);
    const fs::path before = running.Folder();

    const Run run = StartAgain(arguments, OffscreenEnvironment());
    // A quick exit with code 0 is the sign of a hand-over: a start that opened its own window
    // would keep running until StartAgain gave up on it.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.milliseconds < 1000, qPrintable(QString::number(run.milliseconds)));
    // The window does the work once the call is answered.
    const fs::path expected = folder.isEmpty() ? before : music / folder.toStdString();
    // The folder is polled because the work follows the reply. Once it is right the file is
    // compared at once, so both have to change in the same step.
    QTRY_COMPARE(running.Folder(), expected);
    QCOMPARE(running.File(), file);
    if (plays) {
        QTRY_VERIFY(running.Played(music / folder.toStdString() / file.toStdString()));
    } else {
        // There is no event to wait for when nothing should happen, so a wrong opening is given
        // 100 ms to turn up.
        QTest::qWait(100);
        QVERIFY(!running.Opened());
    }
    QVERIFY(running.h.dialogs->shown.empty());
}

// A later start given a file hands it over before anything of the GUI is loaded: it needs no
// display, and Qt's xcb platform, which ends a program that cannot reach one, is never started.
void HandedFilesTest::secondStartNeedsNoDisplay() {
    Running running;
    QVERIFY(running.h.exposed);
    instance.Serve(*running.h.window);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A child that loaded the GUI would be aborted by the platform plugin, which StartAgain
    // reports as -1, so exit code 0 shows that it handed the file over first.
    const Run run = StartAgain({QString::fromStdString(song.native())}, environment);
    QCOMPARE(run.exitCode, 0);
    QTRY_VERIFY(running.Played(song));
}

void HandedFilesTest::openClosesTheOpenFileFirst() {
    Running running;
    QVERIFY(running.h.exposed);
    instance.Serve(*running.h.window);
    running.player->ShowOpen(other, 10.0);
    QCOMPARE(CallApplication(QStringLiteral("Open"), {QStringList{Uri(song)}, QVariantMap()}).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY(running.Played(song));
    // The whole record is compared, in order: the empty name closes the open file, auto start is
    // turned on, and only then the new path is set. ShowOpen must leave no entry of its own.
    const std::vector<std::string> expected{"SetFileName:", "SetAutoStart:true",
                                            "SetFileName:" + song.string()};
    QCOMPARE(running.player->calls, expected);
}

void HandedFilesTest::unsavedEditsAsked_data() {
    QTest::addColumn<bool>("discard");
    QTest::newRow("No: all as it was") << false;
    QTest::newRow("Sí: shown and played") << true;
}

void HandedFilesTest::unsavedEditsAsked() {
    QFETCH(bool, discard);
    Running running;
    QVERIFY(running.h.exposed);
    instance.Serve(*running.h.window);
    // Show chooses the file without opening it in the player, which is why the "No" row can demand
    // that the player opened nothing.
    running.h.window->ShowHandedPath(other.native(), frmMP3Player::HandedPath::Show);
    auto* title = running.h.Find<QLineEdit>("txtTitle");
    QCOMPARE(title->text(), QStringLiteral("Otra"));
    // A title that differs from the one in the file counts as an unsaved edit, and the next Open
    // must ask about it.
    title->setText(QStringLiteral("Otra, cambiada"));
    running.h.dialogs->answers = {discard};

    // The call succeeds in both rows: the reply tells that the request was taken, not how the user
    // answers the question.
    QCOMPARE(CallApplication(QStringLiteral("Open"), {QStringList{Uri(song)}, QVariantMap()}).type(),
             QDBusMessage::ReplyMessage);
    QTRY_COMPARE(running.h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(running.h.dialogs->shown[0].kind, QStringLiteral("question"));
    QCOMPARE(running.h.dialogs->shown[0].title, QStringLiteral("Cambios sin guardar"));
    QVERIFY(running.h.dialogs->shown[0].text.contains(QStringLiteral("¿Desea descartarlos")));
    if (discard) {
        QCOMPARE(running.File(), QStringLiteral("canción.mp3"));
        QCOMPARE(title->text(), QStringLiteral("Una cancion"));
        QVERIFY(running.Played(song));
    } else {
        // After "No" the lists, the typed text and the window's own current path must all still
        // belong to the edited file. A change to just one of them would tie the edits to the wrong
        // file.
        QCOMPARE(running.Folder(), music);
        QCOMPARE(running.File(), QStringLiteral("otra.mp3"));
        QCOMPARE(title->text(), QStringLiteral("Otra, cambiada"));
        QCOMPARE(running.h.window->State().CurrentPath, other);
        QVERIFY(!running.Opened());
    }
}

void HandedFilesTest::unknownActionRefused() {
    Running running;
    QVERIFY(running.h.exposed);
    instance.Serve(*running.h.window);
    // The URI names a file that exists, so the unknown action name is what there is to refuse.
    const QDBusMessage reply = CallApplication(
        QStringLiteral("ActivateAction"), {QStringLiteral("borrar"), QVariantList{Uri(song)}, QVariantMap()});
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QTest::qWait(100);
    QCOMPARE(running.File(), QString());
}

bool HandedFilesTest::FloodOfOpens(const QString& uri, int count, int& refused, int mprisPatience) {
    int answered = 0;
    refused = 0;
    // The watchers go with it: a call answered after this returns counts nowhere.
    QObject scope;
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < count; ++i) {
        QDBusMessage call = QDBusMessage::createMethodCall(AppId, ApplicationObjectPath(AppId),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Open"));
        // An empty options map must follow the list, as the Open method takes both arguments.
        call << QStringList{uri} << QVariantMap();
        // Each call may take up to 60 s, since the last ones queue behind thousands of others.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 60000), &scope);
        // The lambda writes to locals by reference. scope is both the watchers' parent and the
        // connection's context, and is declared after answered, so it goes first and no late
        // answer can write to a dead counter.
        connect(watcher, &QDBusPendingCallWatcher::finished, &scope, [&](QDBusPendingCallWatcher* finished) {
            ++answered;
            // A timeout is an error too, so a count of 0 refused also proves that no call ran out
            // of time.
            refused += finished->isError() ? 1 : 0;
            // Frees each watcher once it is answered instead of holding all of them until the end.
            // It must be deferred, because the watcher is still emitting the signal.
            finished->deleteLater();
        });
    }
    const QString name = MprisName();
    // Started after the sends and the name lookup, so the time logged covers the status call and
    // the answers still due, not the whole flood.
    QElapsedTimer clock;
    clock.start();
    QDBusMessage get = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
    QDBusPendingCallWatcher status(bus.asyncCall(get, 5000));
    // A late or failed status ends the flood as failed without waiting for the other answers, so
    // refused may then be incomplete.
    if (!QTest::qWaitFor([&] { return status.isFinished(); }, mprisPatience) || status.isError())
        return false;
    const bool all = QTest::qWaitFor([&] { return answered == count; }, 60000);
    qInfo("%d Opens answered in %lld ms", count, clock.elapsed());
    return all;
}

// A box is up while a caller floods the window: each call is answered, none opens a box of its own.
void HandedFilesTest::floodOfRefusedOpensOneBox() {
    Running running;
    QVERIFY(running.h.exposed);
    instance.Serve(*running.h.window);
    int refused = 0;
    bool flooded = false;
    // Runs while the box is up, so the flood meets a window that is already showing one. The once
    // flag lets only the first box start it: a second box would be counted in shown without
    // starting another 10,000 calls inside the first flood.
    running.h.dialogs->whileShown = [&, once = false]() mutable {
        if (!std::exchange(once, true))
            flooded =
                FloodOfOpens(QStringLiteral("http://example.org/tema.mp3"), 10000, refused, MprisPatience);
    };
    // The URI names another host, so the call is refused and the window tells the user too. That
    // is the one box allowed; the http addresses of the flood are refused by error reply alone.
    QCOMPARE(CallApplication(QStringLiteral("Open"),
                             {QStringList{QStringLiteral("file://otro-equipo/a.mp3")}, QVariantMap()})
                 .type(),
             QDBusMessage::ErrorMessage);
    QTRY_VERIFY(!running.h.dialogs->shown.empty());
    // The hook runs inside the box's nested event loop, so control gets here only after the flood
    // has returned and flooded holds its result.
    QVERIFY(flooded);
    QCOMPARE(refused, 10000);
    // Leaves time for a box put off until the first one closed; the text checked below then shows
    // that the single box belongs to the first call.
    QTest::qWait(200);
    QCOMPARE(running.h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(running.h.dialogs->shown[0].title, QStringLiteral("Ruta no disponible"));
    QVERIFY(running.h.dialogs->shown[0].text.contains(QStringLiteral("otro-equipo")));
    QVERIFY(running.player->calls.empty());
}

void HandedFilesTest::floodOfOpensOverUnsavedEditsOneQuestion_data() {
    QTest::addColumn<bool>("discard");
    QTest::newRow("No: the edits stay") << false;
    QTest::newRow("Sí: the latest is shown and played") << true;
}

// The question's own event loop takes the calls that come meanwhile: they wait for its answer, and
// only the latest of them is shown after a «Sí».
void HandedFilesTest::floodOfOpensOverUnsavedEditsOneQuestion() {
    QFETCH(bool, discard);
    Running running;
    QVERIFY(running.h.exposed);
    instance.Serve(*running.h.window);
    running.h.window->ShowHandedPath(song.native(), frmMP3Player::HandedPath::Show);
    auto* title = running.h.Find<QLineEdit>("txtTitle");
    QCOMPARE(title->text(), QStringLiteral("Una cancion"));
    title->setText(QStringLiteral("Cambiada"));
    running.h.dialogs->answers = {discard};
    // Starts at -1 so that the 0 checked below can only come from a flood that really ran.
    int refused = -1;
    bool flooded = false;
    running.h.dialogs->whileShown = [&, once = false]() mutable {
        if (!std::exchange(once, true))
            // The status waits behind the Opens on the bus; each is answered, the question stays one.
            flooded = FloodOfOpens(Uri(other), 10000, refused, 60000);
    };

    // This first Open names song, the file being edited, while the flood names other. After "Sí"
    // otra.mp3 must therefore appear, which shows that a request that waited replaced the one that
    // raised the question.
    QCOMPARE(CallApplication(QStringLiteral("Open"), {QStringList{Uri(song)}, QVariantMap()}).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!running.h.dialogs->shown.empty());
    QVERIFY(flooded);
    // Unlike the flood of bad addresses, these are valid requests: they are accepted while they
    // wait for the answer, even if a "No" then drops them all.
    QCOMPARE(refused, 0);
    QTest::qWait(300);
    QCOMPARE(running.h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(running.h.dialogs->shown[0].title, QStringLiteral("Cambios sin guardar"));
    if (discard) {
        QTRY_COMPARE(running.File(), QStringLiteral("otra.mp3"));
        QCOMPARE(title->text(), QStringLiteral("Otra"));
        QTRY_VERIFY(running.Played(other));
    } else {
        QCOMPARE(running.File(), QStringLiteral("canción.mp3"));
        QCOMPARE(title->text(), QStringLiteral("Cambiada"));
        QVERIFY(!running.Opened());
    }
}

void HandedFilesTest::remoteOpenUri_data() {
    QTest::addColumn<QString>("uri"); // "~" stands for the music folder, percent-encoded
    QTest::addColumn<bool>("plays");
    QTest::newRow("MP3 file") << "file://~/Rock/canci%C3%B3n.mp3" << true;
    // The file exists, so it is its kind that has to be refused.
    QTest::newRow("picture") << "file://~/foto.png" << false;
    // A later start given a folder shows it, but OpenUri is a request to play and must refuse one.
    QTest::newRow("folder") << "file://~/Rock" << false;
    QTest::newRow("missing") << "file://~/no-existe.mp3" << false;
    QTest::newRow("web address") << "http://example.org/tema.mp3" << false;
    // As text the name ends in .mp3, but a C string would stop at the NUL and name /etc/passwd, so
    // checking the ending is not enough.
    QTest::newRow("NUL in the name") << "file:///etc/passwd%00.mp3" << false;
}

void HandedFilesTest::remoteOpenUri() {
    QFETCH(QString, uri);
    QFETCH(bool, plays);
    uri.replace(QLatin1Char('~'), QUrl::toPercentEncoding(QString::fromStdString(music.native()), "/"));
    // No Serve here: the window's own MPRIS name is enough to reach it.
    Running running;
    QVERIFY(running.h.exposed);
    const QString name = MprisName();
    QVERIFY(!name.isEmpty());
    const fs::path before = running.Folder();

    QDBusMessage call = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                       QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                       QStringLiteral("OpenUri"));
    call << uri;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
    // A refusal goes back to the caller as an error and must leave no trace in the window: no
    // player call, no change of folder and no box.
    QCOMPARE(reply.type(), plays ? QDBusMessage::ReplyMessage : QDBusMessage::ErrorMessage);
    if (plays) {
        QTRY_VERIFY(running.Played(song));
        QCOMPARE(running.File(), QStringLiteral("canción.mp3"));
    } else {
        QTest::qWait(100);
        QVERIFY(running.player->calls.empty());
        QCOMPARE(running.Folder(), before);
        QVERIFY(running.h.dialogs->shown.empty());
    }
}

void HandedFilesTest::remotePlayOpensTheChosenFile() {
    Running running;
    QVERIFY(running.h.exposed);
    const QString name = MprisName();
    QVERIFY(!name.isEmpty());
    const auto get = [&](const char* property) {
        QDBusMessage call = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << QString::fromLatin1(property);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
        // Properties.Get wraps its value in a variant, which is taken off here. A failed call
        // yields an invalid one that reads as false, so the later check for true is what shows the
        // property being answered.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    };
    const auto play = [&] {
        return QDBusConnection::sessionBus()
            .call(QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                 QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                 QStringLiteral("Play")),
                  QDBus::BlockWithGui, 5000)
            .type();
    };
    // Nothing chosen: nothing to play.
    QCOMPARE(get("CanPlay").toBool(), false);
    // Play with nothing chosen is no error: it is answered normally and does nothing.
    QCOMPARE(play(), QDBusMessage::ReplyMessage);
    QVERIFY(!running.Opened());

    // Choosing a file is enough to make Play possible; the player opens it only when Play comes.
    running.h.window->ShowHandedPath(song.native(), frmMP3Player::HandedPath::Show);
    QCOMPARE(get("CanPlay").toBool(), true);
    QCOMPARE(play(), QDBusMessage::ReplyMessage);
    // Checked without polling: the opening must be done by the time Play's reply is in.
    QVERIFY(running.Played(song));
}

void HandedFilesTest::firstStartWithAFilePlaysIt() {
    Running running;
    QVERIFY(running.h.exposed);
    // The window is called directly, with no bus between, so the results must be there when it
    // returns.
    running.h.window->ShowHandedPath(song.native(), frmMP3Player::HandedPath::Play);
    QCOMPARE(running.File(), QStringLiteral("canción.mp3"));
    QVERIFY(running.Played(song));
    // As after Abrir: the button closes it.
    QCOMPARE(running.h.Find<QPushButton>("CmdOpen")->text(), QStringLiteral("Close"));
}

// Without a session bus each start has its window, as before there was one copy per session.
void HandedFilesTest::noSessionBusTwoWindows() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = OffscreenEnvironment();
    // Removing the address is not enough, since D-Bus then looks for a socket named bus in
    // XDG_RUNTIME_DIR. The empty folder makes that fail too.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess first, second;
    for (QProcess* program : {&first, &second}) {
        program->setProcessEnvironment(environment);
        program->start(QStringLiteral(MP3_PROGRAM), {QString::fromStdString(music.native())});
        QVERIFY(program->waitForStarted());
    }
    // Still running well past the second a hand-over takes.
    QVERIFY(!second.waitForFinished(2000));
    QCOMPARE(first.state(), QProcess::Running);
    for (QProcess* program : {&first, &second}) {
        program->kill();
        program->waitForFinished();
    }
}

// The running copy is stuck: this thread answers nothing while it waits. The later start opens its
// own window, and the request it gave up on is not shown here when this copy comes back.
void HandedFilesTest::noAnswerOwnWindow() {
    Running running;
    QVERIFY(running.h.exposed);
    instance.Serve(*running.h.window);
    const fs::path before = running.Folder();
    QProcess second;
    second.setProcessEnvironment(OffscreenEnvironment());
    second.start(QStringLiteral(MP3_PROGRAM), {QString::fromStdString(song.native())});
    QVERIFY(second.waitForStarted());
    // This wait blocks without running the event loop, which is what makes this copy stuck; the
    // spy's wait in StartAgain would answer the child. That the child still runs after 2.5 s means
    // it gave up and went on by itself.
    QVERIFY(!second.waitForFinished(2500));
    // The event loop runs again and takes in the request left over from the block, which must not
    // change the folder or reach the player.
    QTest::qWait(500);
    QCOMPARE(running.Folder(), before);
    QVERIFY(!running.Opened());
    second.kill();
    second.waitForFinished();
}

// Creates a full QApplication, which the windows built in this process need.
QTEST_MAIN(HandedFilesTest)
#include "test_handed_files.moc"
