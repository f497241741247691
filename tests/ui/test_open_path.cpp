/*
 * Hands paths to the main window in two ways, through ShowHandedPath and through synthetic drag
 * events, and checks where its browser and tag panel end up. The tests share one tree of files,
 * built once under a temporary HOME and left unchanged until the end, while each test builds its
 * own Harness window. Showing takes a snapshot of the window, and DragAndDrop plays a whole drag
 * against one widget. A path that can be shown must leave no message box. A failure box arrives
 * later, through the event loop, so tests wait for it.
 */
#include "tests/support/shown_text.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/drive_list.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

namespace fs = std::filesystem;
using test::Harness;

namespace {

// Where the window's browser and tag panel stand.
struct Shown {
    // Index of the chosen entry in the drive list: the tests expect 0 for the home folder and 1
    // for "/".
    int place;
    fs::path folder;
    QString file;
    QString title;
    fs::path currentPath;
};

Shown Showing(const Harness& h) {
    // The values fill Shown by position, so their order must match the order of its fields.
    return {h.Find<ui::DriveList>("Drive1")->currentIndex(), h.Find<ui::DirectoryList>("Dir1")->NativePath(),
            h.Find<ui::FileList>("File1")->FileName(), h.Find<QLineEdit>("txtTitle")->text(),
            h.window->State().CurrentPath};
}

// Goes through Qt's file name decoding, so a name such as "Música" reaches the URL as characters
// and not as loose bytes.
QUrl FileUrl(const fs::path& path) {
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path.native())));
}

// A drag from a file manager: entered over `target`, then dropped there unless it was refused.
struct DragResult {
    bool enterAccepted;
    Qt::DropAction enterAction;
    // Stays false when the drag was refused on entering, because no drop is sent then.
    bool dropAccepted;
};

// The events are sent directly, so each is fully handled before the next is built. The caller's
// `data` is only pointed to and must live until the call returns.
DragResult DragAndDrop(QWidget* target, const QMimeData& data,
                       Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    DragResult result{enter.isAccepted(), enter.dropAction(), false};
    if (!result.enterAccepted) {
        // A refused drag ends with a leave event and the move and drop are skipped, so the target
        // never sees a drop it did not agree to.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return result;
    }
    QDragMoveEvent move(at + QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at + QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // An accepted drop that ends as a move counts as not accepted: the source of a move may delete
    // its file afterwards.
    result.dropAccepted = drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
    return result;
}

} // namespace

// The two temporary folders live as long as the test object, so every test and data row reads the
// same files. A test that changed one would affect those after it.
class OpenPathTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void commandLineShowsPath_data();
    void commandLineShowsPath();
    void commandLinePathNotShown_data();
    void commandLinePathNotShown();
    void hiddenFileShowsItsFolder();
    void dropShowsPath_data();
    void dropShowsPath();
    void dropRefused_data();
    void dropRefused();
    void dropOfMissingFileSaysWhy();
    void textStillDropsIntoTextBoxes();
    void noDropWhileMessageIsUp();

private:
    fs::path Home() const { return QFile::encodeName(home.path()).toStdString(); }
    fs::path Music() const { return Home() / "Música"; }
    QTemporaryDir home;
    QTemporaryDir elsewhere; // outside the home folder: on the place "/"
};

// HOME is set before any window is built, so each Harness starts in the temporary home folder. The
// titles in the trailers differ from file to file, which lets a test tell by the title alone which
// file was loaded.
void OpenPathTest::initTestCase() {
    QVERIFY(home.isValid() && elsewhere.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    fs::create_directories(Music() / "Rock");
    test::WriteBytes(Music() / "Rock" / "tema.mp3", std::string(500, 'U') + test::Trailer("Tema rock"));
    test::WriteBytes(Music() / "Rock" / "otro.mp3", std::string(500, 'U') + test::Trailer("Otro"));
    // The single byte E9 is not valid UTF-8, so this name cannot be decoded without loss; it
    // checks that paths travel as bytes.
    test::WriteBytes(Music() / "caf\xe9.mp3", std::string(500, 'U') + test::Trailer("Latin-1"));
    test::WriteBytes(Music() / ".oculto.mp3", std::string(500, 'U') + test::Trailer("Oculto"));
    test::WriteBytes(Music() / "nota.txt", "texto");
    // Used for "enlace/../Rock": followed on disk it leads to Música/Rock, but cutting ".." out of
    // the text would give a Rock in the home folder, which does not exist.
    fs::create_directory_symlink(Music() / "Rock", Home() / "enlace");
    test::WriteBytes(fs::path(elsewhere.path().toStdString()) / "fuera.mp3",
                     std::string(500, 'U') + test::Trailer("Fuera"));
}

// QTemporaryDir removes only names that are valid UTF-8.
void OpenPathTest::cleanupTestCase() {
    fs::remove_all(Music());
}

void OpenPathTest::cleanup() {
    // Runs after every data row. The command line test moves the process into the temporary tree,
    // and the next row must not start from there.
    QDir::setCurrent(QDir::rootPath());
}

void OpenPathTest::commandLineShowsPath_data() {
    QTest::addColumn<QByteArray>("argument"); // "~" stands for the home folder
    QTest::addColumn<QByteArray>("workingFolder");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");

    const QByteArray rock = "~/Música/Rock";
    QTest::newRow("absolute file") << rock + "/tema.mp3" << QByteArray("/") << rock << "tema.mp3"
                                   << "Tema rock";
    QTest::newRow("relative file") << QByteArray("Rock/../Rock/tema.mp3") << QByteArray("~/Música") << rock
                                   << "tema.mp3"
                                   << "Tema rock";
    QTest::newRow("file URI") << QByteArray("file://~/M%C3%BAsica/Rock/tema.mp3") << QByteArray("/") << rock
                              << "tema.mp3"
                              << "Tema rock";
    QTest::newRow("localhost URI") << QByteArray("file://localhost~/M%C3%BAsica/Rock/otro.mp3")
                                   << QByteArray("/") << rock << "otro.mp3"
                                   << "Otro";
    QTest::newRow("name not UTF-8") << QByteArray("~/Música/caf\xe9.mp3") << QByteArray("/")
                                    << QByteArray("~/Música") << QString::fromUtf8("caf\uFFFD.mp3")
                                    << "Latin-1";
    // The escape %E9 must give back the raw byte of the name on disk, not the two bytes that UTF-8
    // would use for é.
    QTest::newRow("URI of a name not UTF-8")
        << QByteArray("file://~/M%C3%BAsica/caf%E9.mp3") << QByteArray("/") << QByteArray("~/Música")
        << QString::fromUtf8("caf\uFFFD.mp3") << "Latin-1";
    // The link leads into Música: its ".." is Música, not the home folder.
    QTest::newRow("parent of a link")
        << QByteArray("~/enlace/../Rock/tema.mp3") << QByteArray("/") << rock << "tema.mp3"
        << "Tema rock";
    // The argument ends in a slash but the expected folder does not, so the shown path must drop
    // it. A folder selects no file and leaves the title empty.
    QTest::newRow("folder") << rock + "/" << QByteArray("/") << rock << QString() << QString();
    QTest::newRow("relative folder") << QByteArray(".") << rock << rock << QString() << QString();
}

void OpenPathTest::commandLineShowsPath() {
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, workingFolder);
    QFETCH(QByteArray, folder);
    QFETCH(QString, file);
    QFETCH(QString, title);
    const QByteArray homeBytes = QByteArray::fromStdString(Home().native());
    // The slash is left out of the encoding so that the home path keeps its separators inside the
    // URI.
    const QByteArray encodedHome = QUrl::toPercentEncoding(QString::fromUtf8(homeBytes), "/");
    // The bare "~" must be replaced last: done first, it would put the unencoded home path into
    // the URI rows and leave nothing for the other two patterns to match.
    argument.replace("file://localhost~", "file://localhost" + encodedHome)
        .replace("file://~", "file://" + encodedHome)
        .replace("~", homeBytes);
    // Set before the path is handed over, since the relative rows are resolved against it: "."
    // with Rock as working folder means Rock.
    QVERIFY(QDir::setCurrent(QString::fromUtf8(workingFolder.replace("~", homeBytes))));
    const fs::path expectedFolder = folder.replace("~", homeBytes).toStdString();

    Harness h;
    QVERIFY(h.exposed);
    // The user had walked elsewhere: the path is shown from there.
    auto* places = h.Find<ui::DriveList>("Drive1");
    places->setCurrentIndex(1);
    QCOMPARE(h.Find<ui::DirectoryList>("Dir1")->NativePath(), fs::path("/"));

    h.window->ShowHandedPath(argument.toStdString(), frmMP3Player::HandedPath::Show);
    const Shown shown = Showing(h);
    QCOMPARE(shown.place, 0); // the home folder holds it
    QCOMPARE(shown.folder, expectedFolder);
    // The file list must follow the directory list, or the two would show different folders.
    QCOMPARE(h.Find<ui::FileList>("File1")->NativePath(), expectedFolder);
    QCOMPARE(shown.file, file);
    QCOMPARE(shown.title, title);
    if (!file.isEmpty()) {
        // Only the parent is compared, because `file` holds the name as displayed, and for the row
        // with U+FFFD that is not the name on disk.
        QCOMPARE(shown.currentPath.parent_path(), expectedFolder);
        QCOMPARE(h.Find<QLabel>("Label8")->text(), QString());
    }
    // The place remembers the folder, as after a walk.
    places->setCurrentIndex(1);
    places->setCurrentIndex(0);
    QCOMPARE(h.Find<ui::DirectoryList>("Dir1")->NativePath(), expectedFolder);
    // A message box would come through the event loop, so pending events run before the test
    // concludes that there was none.
    QCoreApplication::processEvents();
    QVERIFY(h.dialogs->shown.empty());
}

void OpenPathTest::commandLinePathNotShown_data() {
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QString>("text");

    QTest::newRow("missing") << QByteArray("~/Música/no existe.mp3")
                             << "No se puede mostrar «~/Música/no existe.mp3»: no existe.";
    QTest::newRow("missing folder") << QByteArray("~/Nada/tema.mp3")
                                    << "No se puede mostrar «~/Nada/tema.mp3»: no existe.";
    // This file exists, so the reason given must be its type and not its absence.
    QTest::newRow("not an MP3")
        << QByteArray("~/Música/nota.txt")
        << "No se puede mostrar «~/Música/nota.txt»: no es un archivo MP3 ni una carpeta.";
    QTest::newRow("another machine")
        << QByteArray("file://servidor/musica/tema.mp3")
        << "No se puede mostrar «file://servidor/musica/tema.mp3»: no es un archivo "
           "de este equipo.";
    QTest::newRow("web address") << QByteArray("https://example.org/tema.mp3")
                                 << "No se puede mostrar «https://example.org/tema.mp3»: no es un archivo de "
                                    "este equipo.";
    // The system would read the name only up to the NUL: "/etc/passwd".
    QTest::newRow("NUL in a URI") << QByteArray("file:///etc/passwd%00.mp3")
                                  << "No se puede mostrar «file:///etc/passwd%00.mp3»: no es un archivo de "
                                     "este equipo.";
    // Tidying ".." as text would turn this into Música/Rock/tema.mp3, which exists. The system
    // cannot pass through the missing folder Nada, so the path must fail.
    QTest::newRow("parent of a missing folder")
        << QByteArray("~/Nada/../Música/Rock/tema.mp3")
        << "No se puede mostrar «~/Nada/../Música/Rock/tema.mp3»: no existe.";
    QTest::newRow("markup in the name")
        << QByteArray("~/<b>negrita</b>.mp3") << "No se puede mostrar «~/<b>negrita</b>.mp3»: no existe.";
}

void OpenPathTest::commandLinePathNotShown() {
    QFETCH(QByteArray, argument);
    QFETCH(QString, text);
    argument.replace("~", QByteArray::fromStdString(Home().native()));
    text.replace(QStringLiteral("~"), home.path());
    // The path is quoted inside the sentence as the program quotes every name.
    const qsizetype open = text.indexOf(QChar(u'«')) + 1;
    // Both positions are taken before the text is rebuilt. `open` is just past the opening quote
    // and `close` is on the closing one, so only the path between them is wrapped.
    const qsizetype close = text.indexOf(QChar(u'»'));
    text = text.left(open) + test::Isolated(text.mid(open, close - open)) + text.mid(close);

    Harness h;
    QVERIFY(h.exposed);
    const Shown before = Showing(h);
    h.window->ShowHandedPath(argument.toStdString(), frmMP3Player::HandedPath::Show);
    // The window is as it starts; the box comes once it is up.
    const Shown after = Showing(h);
    QCOMPARE(after.place, before.place);
    QCOMPARE(after.folder, Home());
    QCOMPARE(after.file, QString());
    QVERIFY(after.currentPath.empty());
    // Nothing may have been shown yet: ShowHandedPath returns first, and the wait below runs the
    // event loop until the box arrives.
    QVERIFY(h.dialogs->shown.empty());
    QTRY_COMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("Ruta no disponible"));
    QCOMPARE(h.dialogs->shown[0].text, text);
}

// A half success: the browser goes to the folder, no file is selected, and a box explains why.
void OpenPathTest::hiddenFileShowsItsFolder() {
    Harness h;
    QVERIFY(h.exposed);
    h.window->ShowHandedPath((Music() / ".oculto.mp3").native(), frmMP3Player::HandedPath::Show);
    QCOMPARE(Showing(h).folder, Music());
    QCOMPARE(Showing(h).file, QString());
    QTRY_COMPARE(h.dialogs->shown.size(), std::size_t(1));
    QVERIFY(h.dialogs->shown[0].text.endsWith(
        QStringLiteral("es un archivo oculto y la lista de archivos no lo muestra.")));
}

void OpenPathTest::dropShowsPath_data() {
    QTest::addColumn<QStringList>("dropped"); // relative to the home folder, or absolute
    QTest::addColumn<QString>("onto");        // the control under the pointer
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");

    QTest::newRow("MP3 file") << QStringList{"Música/Rock/tema.mp3"} << "frmMP3Player" << 0 << "tema.mp3"
                              << "Tema rock";
    QTest::newRow("folder") << QStringList{"Música/Rock"} << "frmMP3Player" << 0 << QString() << QString();
    // The text file comes first and must be passed over without a message, leaving the MP3 after
    // it to be shown.
    QTest::newRow("first that can be shown")
        << QStringList{"Música/nota.txt", "Música/Rock/otro.mp3"} << "frmMP3Player" << 0 << "otro.mp3"
        << "Otro";
    // Not pasted into the box as text: the window takes the file and the box shows its tag.
    QTest::newRow("onto a text box") << QStringList{"Música/Rock/tema.mp3"} << "txtTitle" << 0 << "tema.mp3"
                                     << "Tema rock";
    // "@" stands for the folder outside the home folder, so the browser has to change to place 1.
    QTest::newRow("outside the home folder")
        << QStringList{"@/fuera.mp3"} << "frmMP3Player" << 1 << "fuera.mp3"
        << "Fuera";
}

void OpenPathTest::dropShowsPath() {
    QFETCH(QStringList, dropped);
    QFETCH(QString, onto);
    QFETCH(int, place);
    QFETCH(QString, file);
    QFETCH(QString, title);
    QList<QUrl> urls;
    fs::path expected;
    for (const QString& name : dropped) {
        // mid(2) cuts off "@/", so "@/fuera.mp3" becomes fuera.mp3 inside `elsewhere`. Without the
        // cut, the leading slash would make it an absolute path and replace the folder.
        const fs::path path = name.startsWith('@')
                                  ? fs::path(elsewhere.path().toStdString()) / name.mid(2).toStdString()
                                  : Home() / QFile::encodeName(name).toStdString();
        urls << FileUrl(path);
        // The expected path is the first dropped one that is not a .txt: for nota.txt and otro.mp3
        // it is otro.mp3.
        if (expected.empty() && !name.endsWith(QStringLiteral(".txt")))
            expected = path;
    }
    QMimeData data;
    data.setUrls(urls);
    data.setText(urls.front().toString()); // file managers offer the names as text too

    Harness h;
    QVERIFY(h.exposed);
    QWidget* target =
        onto == QLatin1String("frmMP3Player") ? h.window.get() : h.Find<QWidget>(qPrintable(onto));
    const DragResult result = DragAndDrop(target, data);
    QVERIFY(result.enterAccepted);
    // A copy, never a move: the file manager must not remove what it dragged.
    QCOMPARE(result.enterAction, Qt::CopyAction);
    QVERIFY(result.dropAccepted);

    const Shown shown = Showing(h);
    QCOMPARE(shown.place, place);
    // A dropped folder is itself what the browser shows; for a file it is the folder that holds
    // it.
    QCOMPARE(shown.folder, file.isEmpty() ? expected : expected.parent_path());
    QCOMPARE(shown.file, file);
    QCOMPARE(shown.title, title);
    if (!file.isEmpty())
        QCOMPARE(shown.currentPath, expected);
    QCoreApplication::processEvents();
    QVERIFY(h.dialogs->shown.empty());
}

void OpenPathTest::dropRefused_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("onto");
    const fs::path music = this->Music();
    QTest::newRow("text file") << QList<QUrl>{FileUrl(music / "nota.txt")} << "frmMP3Player";
    QTest::newRow("text file onto a text box") << QList<QUrl>{FileUrl(music / "nota.txt")} << "txtArtist";
    QTest::newRow("web address") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/tema.mp3"))}
                                 << "frmMP3Player";
    // The "%00" is appended to the encoded form, because FileUrl would take it as literal
    // characters of a name. The whole name ends in .mp3, yet the part before the NUL is the
    // existing folder Rock.
    QTest::newRow("NUL in the name") << QList<QUrl>{QUrl::fromEncoded(FileUrl(music / "Rock").toEncoded() +
                                                                      "%00.mp3")}
                                     << "frmMP3Player";
}

void OpenPathTest::dropRefused() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, onto);
    QMimeData data;
    data.setUrls(urls);
    Harness h;
    QVERIFY(h.exposed);
    QWidget* target =
        onto == QLatin1String("frmMP3Player") ? h.window.get() : h.Find<QWidget>(qPrintable(onto));
    const Shown before = Showing(h);
    QVERIFY(!DragAndDrop(target, data).enterAccepted);
    const Shown after = Showing(h);
    QCOMPARE(after.folder, before.folder);
    // Checks that the address was not pasted as text: into the box under the pointer, or into the
    // title box when the window was the target.
    QVERIFY(h.Find<QLineEdit>(
                 qPrintable(onto == QLatin1String("frmMP3Player") ? QStringLiteral("txtTitle") : onto))
                ->text()
                .isEmpty());
    QVERIFY(h.dialogs->shown.empty());
}

// The drag is taken by its name, without asking the disk; the drop then finds the file gone.
void OpenPathTest::dropOfMissingFileSaysWhy() {
    QMimeData data;
    data.setUrls({FileUrl(Music() / "no existe.mp3")});
    Harness h;
    QVERIFY(h.exposed);
    const Shown before = Showing(h);
    // The drop itself counts as accepted; the failure is reported only afterwards, by the box, and
    // the browser stays where it was.
    QVERIFY(DragAndDrop(h.window.get(), data).dropAccepted);
    QTRY_COMPARE(h.dialogs->shown.size(), std::size_t(1));
    QVERIFY(h.dialogs->shown[0].text.endsWith(QStringLiteral(": no existe.")));
    QCOMPARE(Showing(h).folder, before.folder);
}

// Guards the other side of the file handling: plain text without URLs must still be accepted by
// the box itself.
void OpenPathTest::textStillDropsIntoTextBoxes() {
    QMimeData data;
    data.setText(QStringLiteral("Un título"));
    Harness h;
    QVERIFY(h.exposed);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(h.Find<QLineEdit>("txtTitle"), &enter);
    QVERIFY(enter.isAccepted());
    // Qt keeps the widget a drag entered until the drag leaves it.
    QDragLeaveEvent leave;
    QApplication::sendEvent(h.Find<QLineEdit>("txtTitle"), &leave);
}

void OpenPathTest::noDropWhileMessageIsUp() {
    Harness h;
    QVERIFY(h.exposed);
    // Declared after the harness so that it is destroyed before the window, its parent, which
    // would otherwise try to delete a child that lives on the stack.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("MP3 Tag Error"), QStringLiteral("Aviso"),
                    QMessageBox::Ok, h.window.get());
    box.open(); // modal over the window, as the window's own boxes are
    // open() returns at once, so the test waits until the box really is the active modal widget
    // before it drags.
    QTRY_VERIFY(QApplication::activeModalWidget() == &box);
    QMimeData data;
    data.setUrls({FileUrl(Music() / "Rock" / "tema.mp3")});
    // The same file is accepted by dropShowsPath, so the open box is what makes the difference
    // here.
    QVERIFY(!DragAndDrop(h.window.get(), data).enterAccepted);
    QCOMPARE(Showing(h).folder, Home());
}

QTEST_MAIN(OpenPathTest)
#include "test_open_path.moc"
