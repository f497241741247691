/*
 * Tests how the drive, folder and file lists of the window keep in step, on real folders inside a
 * temporary home. The shared tree is built once, before the first window; after that each test
 * opens a window of its own and acts on one list, then checks what the other lists, the tag panel
 * and the recorded dialogs show. Home is shared too, so a test that adds folders there removes
 * them at its end: other tests compare exactly what home holds. Changes made on disk reach the
 * lists through the event loop, so those checks retry, while the effects of a click or a key are
 * checked at once.
 */
#include "ui/browser/directory_list.h"
#include "ui/browser/drive_list.h"
#include "ui_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using test::Harness;

namespace {

// File access checked as an ordinary user while it lives, also when the tests run as root (whom
// no folder mode stops): the effective user becomes "nobody", the saved one brings root back.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : wasRoot(::geteuid() == 0) {
        if (wasRoot)
            QCOMPARE(::seteuid(65534), 0);
    }
    // Runs at the end of the enclosing block, so whatever needs root again, such as cleaning up,
    // has to come after that block.
    ~AsOrdinaryUser() {
        if (wasRoot)
            QCOMPARE(::seteuid(0), 0);
    }
    // A copy would bring root back when it died, while the first object still counted on being an
    // ordinary user.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    // Kept from before the switch: afterwards geteuid() no longer returns 0, so the destructor
    // could not find out by asking again.
    bool wasRoot;
};

// The item of the folder shown; its children are that folder's subfolders.
QTreeWidgetItem* ShownFolderItem(ui::DirectoryList* dirs) {
    // Walks the whole tree and compares the path stored with each item, not its text, since
    // folders on different levels may share a name.
    for (QTreeWidgetItemIterator it(dirs); *it; ++it)
        if (fs::path((*it)->data(0, Qt::UserRole).toByteArray().toStdString()) == dirs->NativePath())
            return *it;
    return nullptr;
}

// Looks the shown item up afresh on each call and returns only texts, so it can be retried while
// the tree changes. The result is empty both when the folder has no subfolders and when no item
// matches the shown path.
QStringList Subfolders(ui::DirectoryList* dirs) {
    QStringList names;
    QTreeWidgetItem* shown = ShownFolderItem(dirs);
    for (int i = 0; shown && i < shown->childCount(); ++i)
        names << shown->child(i)->text(0);
    return names;
}

QTreeWidgetItem* SubfolderItem(ui::DirectoryList* dirs, const QString& name) {
    const int at = Subfolders(dirs).indexOf(name);
    // Subfolders adds one name per child, in order, so an index in the names is also the child's
    // index. A name that was found also means the shown item exists, so it needs no null check
    // here.
    return at < 0 ? nullptr : ShownFolderItem(dirs)->child(at);
}

} // namespace

// QtTest runs initTestCase first and then the other slots in the order declared here; a slot
// ending in _data is not a test but supplies the rows for the slot it is named after.
class BrowserTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileListRules();
    void directoryListShowsPathAndSubfolders();
    void openingSubfolderKeepsPanel();
    void driveNotReady();
    void driveReturnsToItsLastFolder();
    void folderThatCannotBeOpened_data();
    void folderThatCannotBeOpened();
    void shownFolderGoes_data();
    void shownFolderGoes();
    void followsTheShownFolder();

private:
    QString Music() const { return home.path() + QStringLiteral("/Música"); }
    // Deleted with its contents when the test object goes.
    QTemporaryDir home;
};

void BrowserTest::initTestCase() {
    QVERIFY(home.isValid());
    // Set before any window exists, because the windows start in this folder: some tests click
    // raiz.mp3 without opening a folder first.
    qputenv("HOME", QFile::encodeName(home.path()));
    const fs::path dir = QFile::encodeName(Music()).toStdString();
    fs::create_directories(dir / "Rock");
    fs::create_directories(dir / "clásicos");
    fs::create_directories(dir / ".oculta");
    // A folder named like a song: the folder list has to show it and the file list has to leave it
    // out.
    fs::create_directories(dir / "carpeta.mp3");
    // Each name tries one rule: 2 against 10 for numeric order, mixed case in the extension, an
    // accented first letter, a hidden file, and names that contain "mp3" without ending in ".mp3".
    for (const char* name : {"Pista 10.mp3", "pista 2.MP3", "Álbum.mp3", "b.Mp3", ".oculto.mp3", "nota.txt",
                             "tema.mp3.bak", "mp3"})
        test::WriteBytes((dir / name).native(), "x");
    // The targets are relative, so they resolve from the folder that holds the links: this one
    // reaches the song beside it, the next one reaches nothing.
    fs::create_symlink("Pista 10.mp3", dir / "enlace.mp3");
    fs::create_symlink("no existe.mp3", dir / "roto.mp3");
    QCOMPARE(::mkfifo((dir / "tubo.mp3").c_str(), 0644), 0);
    // The only file directly in home, which is why several tests expect a file list of just this
    // name.
    test::WriteBytes((home.path() + "/raiz.mp3").toStdString(), "x");
}

void BrowserTest::fileListRules() {
    Harness h;
    QVERIFY(h.exposed);
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    auto* files = h.Find<ui::FileList>("File1");
    QVERIFY(test::ShowFolder(dirs, QFile::encodeName(Music()).toStdString()));
    // Only the folder list was told to move; the file list has to have followed it.
    QCOMPARE(files->property("path").toString(), Music());
    // Letter case ignored, numbers by value, links to files kept; hidden files, folders, FIFOs,
    // dangling links and other extensions left out.
    const QStringList expected = {"Álbum.mp3", "b.Mp3", "enlace.mp3", "pista 2.MP3", "Pista 10.mp3"};
    QCOMPARE(test::ListedNames(files), expected);
    // Opening a folder selects no file by itself.
    QCOMPARE(files->property("fileName").toString(), QString());
}

void BrowserTest::directoryListShowsPathAndSubfolders() {
    Harness h;
    QVERIFY(h.exposed);
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    // Opened with a trailing slash, which the path reported below must not have.
    QVERIFY(test::ShowFolder(dirs, QFile::encodeName(Music() + "/").toStdString()));
    QCOMPARE(dirs->property("path").toString(), Music());

    QStringList chain;
    QTreeWidgetItem* item = dirs->topLevelItem(0);
    QCOMPARE(dirs->topLevelItemCount(), 1);
    QCOMPARE(item->text(0), QStringLiteral("/"));
    // Goes down from the root through first children until it meets the current item. If the
    // current item were not on that line, child(0) would end up null and the check below would
    // stop the test.
    while (item != dirs->currentItem()) {
        chain << item->text(0);
        item = item->child(0);
        QVERIFY(item);
        // Each ancestor holds only the next folder of the path.
        QCOMPARE(item->parent()->childCount(), 1);
    }
    // The chain starts with the root's own "/", so joining "/", "tmp" and "x" gives "//tmp/x";
    // mid(1) drops the extra slash. The current item is not in the chain, so the result is home
    // and not Música.
    QCOMPARE(chain.join('/').mid(1), home.path());
    QCOMPARE(item->text(0), QStringLiteral("Música"));
    QStringList subfolders;
    for (int i = 0; i < item->childCount(); ++i)
        subfolders << item->child(i)->text(0);
    // The hidden .oculta is missing, and letter case is ignored: in plain byte order "Rock" would
    // come first.
    QCOMPARE(subfolders, (QStringList{"carpeta.mp3", "clásicos", "Rock"}));
}

void BrowserTest::openingSubfolderKeepsPanel() {
    Harness h;
    QVERIFY(h.exposed);
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    auto* files = h.Find<ui::FileList>("File1");
    QVERIFY(test::ClickFile(files, QStringLiteral("raiz.mp3")));
    QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral("No tag"));
    // An edit not yet saved serves as a marker: it would be lost if changing folder loaded the
    // panel again.
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("a medias"));
    const fs::path before = h.window->State().CurrentPath;

    // The first child is Música because it is the only visible subfolder of home, which holds only
    // if other tests leave no folder behind.
    QTreeWidgetItem* musicItem = dirs->currentItem()->child(0);
    QCOMPARE(musicItem->text(0), QStringLiteral("Música"));
    // A double click as the window system delivers it: a click, then the double-click press.
    const QPoint at = dirs->visualItemRect(musicItem).center();
    // A single click selects the item without opening it, so the path is still home afterwards.
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(dirs->property("path").toString(), home.path());
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(dirs->property("path").toString(), Music());
    QCOMPARE(files->property("path").toString(), Music());
    QCOMPARE(test::ListedNames(files).size(), 5);
    QCOMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("a medias"));
    QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral("No tag"));
    // The panel still belongs to raiz.mp3, although the file list now shows another folder.
    QCOMPARE(h.window->State().CurrentPath, before);

    // Enter on a folder of the path goes back up to it.
    dirs->setFocus();
    // Choosing the item does not open it; the Return key below does.
    dirs->setCurrentItem(dirs->currentItem()->parent());
    QTest::keyClick(dirs, Qt::Key_Return);
    QCOMPARE(dirs->property("path").toString(), home.path());
    QCOMPARE(test::ListedNames(files), QStringList{QStringLiteral("raiz.mp3")});
    QVERIFY(h.dialogs->shown.empty());
}

void BrowserTest::driveNotReady() {
    Harness h;
    QVERIFY(h.exposed);
    auto* drives = h.Find<ui::DriveList>("Drive1");
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    auto* files = h.Find<ui::FileList>("File1");
    // Each place is a label and a native path. The second path is never created, which stands for
    // a drive that is not mounted.
    drives->SetPlaces({{QStringLiteral("Inicio"), QFile::encodeName(home.path()).toStdString()},
                       {QStringLiteral("Disco USB"), home.path().toStdString() + "/no montado"}});
    drives->setCurrentIndex(1);

    // Checked before the entry is read: a failed QCOMPARE leaves the test, so shown[0] is not
    // touched when no dialog came up.
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("No hay disco en la unidad"));
    QCOMPARE(h.dialogs->shown[0].text, QStringLiteral("El dispositivo aún no está preparado."));
    // The drive list keeps the place that was chosen, while the two other lists stay on the last
    // folder that opened.
    QCOMPARE(drives->property("drive").toString(), home.path() + "/no montado");
    QCOMPARE(dirs->property("path").toString(), home.path());
    QCOMPARE(files->property("path").toString(), home.path());
    QCOMPARE(test::ListedNames(files), QStringList{QStringLiteral("raiz.mp3")});
}

void BrowserTest::driveReturnsToItsLastFolder() {
    Harness h;
    QVERIFY(h.exposed);
    auto* drives = h.Find<ui::DriveList>("Drive1");
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    auto* files = h.Find<ui::FileList>("File1");
    drives->SetPlaces({{QStringLiteral("Inicio"), QFile::encodeName(home.path()).toStdString()},
                       {QStringLiteral("Otra"), QFile::encodeName(Music() + "/Rock").toStdString()}});
    // Moves away from the root of the first place, so that coming back to it can be told from
    // merely opening it again.
    QVERIFY(test::ShowFolder(dirs, QFile::encodeName(Music()).toStdString()));

    drives->setCurrentIndex(1);
    QCOMPARE(dirs->property("path").toString(), Music() + "/Rock");
    QCOMPARE(test::ListedNames(files), QStringList());
    // Choosing a place by its path works like choosing it by index: index 0 becomes current, and
    // the folder shown is Música, where that place was left, not home itself.
    drives->setProperty("drive", home.path());
    QCOMPARE(drives->currentIndex(), 0);
    QCOMPARE(dirs->property("path").toString(), Music());
    QCOMPARE(files->property("path").toString(), Music());
    QVERIFY(h.dialogs->shown.empty());
}

void BrowserTest::folderThatCannotBeOpened_data() {
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("reason");
    // The reason is the end of the dialog's message, so each row checks that the two failures are
    // told apart.
    QTest::newRow("no permission") << false << QStringLiteral("no tiene permiso");
    QTest::newRow("removed meanwhile") << true << QStringLiteral("la carpeta ya no existe");
}

void BrowserTest::folderThatCannotBeOpened() {
    QFETCH(bool, removed);
    QFETCH(QString, reason);
    const fs::path shown = QFile::encodeName(home.path() + "/Cerrojos").toStdString();
    const fs::path locked = shown / "Privada";
    fs::create_directories(locked);
    test::WriteBytes((shown / "visible.mp3").native(), "x");
    test::WriteBytes((locked / "dentro.mp3").native(), "x");
    // The ordinary user may walk down to the folder shown, not into the locked one.
    fs::permissions(home.path().toStdString(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Done last, once dentro.mp3 has been written inside.
    fs::permissions(locked, fs::perms::none);

    Harness h;
    QVERIFY(h.exposed);
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    auto* files = h.Find<ui::FileList>("File1");
    QVERIFY(test::ShowFolder(dirs, shown));
    QVERIFY(test::ClickFile(files, QStringLiteral("visible.mp3")));
    // Fetched while the folder still exists, so the removed row opens an item whose folder has
    // gone since it was listed.
    QTreeWidgetItem* item = SubfolderItem(dirs, QStringLiteral("Privada"));
    QVERIFY(item);
    if (removed) {
        // Deleting the folder means listing what is in it, which its empty mode would refuse to an
        // ordinary user.
        fs::permissions(locked, fs::perms::owner_all);
        fs::remove_all(locked);
    }
    {
        // Limited to this block: only the attempt to open runs without root's rights, and the
        // cleanup below has them back.
        const AsOrdinaryUser user;
        dirs->setFocus();
        dirs->setCurrentItem(item);
        QTest::keyClick(dirs, Qt::Key_Return);
    }

    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("Carpeta no disponible"));
    // The name sits between two invisible Unicode characters, a first strong isolate and a pop
    // directional isolate, which keep its writing direction from affecting the sentence. They are
    // part of the text compared.
    QCOMPARE(h.dialogs->shown[0].text, QStringLiteral("No se puede abrir la carpeta «\u2068%1\u2069»: %2.")
                                           .arg(home.path() + "/Cerrojos/Privada", reason));
    // Both lists stay on the folder that opened, so a save goes to the file the list shows, and the
    // folder list's choice goes back to it.
    QCOMPARE(dirs->NativePath(), shown);
    QCOMPARE(dirs->currentItem(), ShownFolderItem(dirs));
    QCOMPARE(files->NativePath(), shown);
    QCOMPARE(test::ListedNames(files), QStringList{QStringLiteral("visible.mp3")});
    QCOMPARE(files->property("fileName").toString(), QStringLiteral("visible.mp3"));
    QVERIFY(test::ClickFile(files, QStringLiteral("visible.mp3")));
    QCOMPARE(h.window->State().CurrentPath, shown / "visible.mp3");

    fs::permissions(home.path().toStdString(), fs::perms::owner_all);
    // In the removed row the folder no longer exists, and the overload without an error code would
    // throw. In the other row the mode has to come back before remove_all can go inside.
    std::error_code ignored;
    fs::permissions(locked, fs::perms::owner_all, ignored);
    fs::remove_all(shown);
}

void BrowserTest::shownFolderGoes_data() {
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("shown"); // under the folder that goes
    QTest::newRow("removed with its parent") << false << "Dentro";
    // Its own rename reaches only its parent's watch.
    QTest::newRow("renamed") << true << "";
    // Further up, it reaches neither watch.
    QTest::newRow("a folder above its parent renamed") << true << "Dentro/Más";
}

void BrowserTest::shownFolderGoes() {
    QFETCH(bool, renamed);
    QFETCH(QString, shown);
    const fs::path gone = QFile::encodeName(home.path() + "/Temporal").toStdString();
    // The leading dot makes the renamed folder hidden, so it does not turn up among the subfolders
    // of home.
    const fs::path moved = QFile::encodeName(home.path() + "/.Movida").toStdString();
    // When `shown` is empty the join ends in a slash, which lexically_normal keeps; the path goes
    // through ui::Normalized before it is shown.
    const fs::path folder = (gone / shown.toStdString()).lexically_normal();
    fs::create_directories(folder);
    test::WriteBytes((folder / "tema.mp3").native(), test::Trailer("Tema"));
    Harness h;
    QVERIFY(h.exposed);
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    auto* files = h.Find<ui::FileList>("File1");
    QVERIFY(test::ShowFolder(dirs, ui::Normalized(folder)));
    QCOMPARE(test::ListedNames(files), QStringList{QStringLiteral("tema.mp3")});
    QVERIFY(test::ClickFile(files, QStringLiteral("tema.mp3")));
    // An active window looks for its folder now and then.
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));

    if (renamed)
        fs::rename(gone, moved);
    else
        fs::remove_all(gone);
    // The nearest folder above that still opens is shown, in both lists, and the chosen file is gone.
    QTRY_COMPARE(dirs->property("path").toString(), home.path());
    // No retry from here on: once the folder list has moved, the file list and the panel must have
    // changed as well.
    QCOMPARE(files->property("path").toString(), home.path());
    QCOMPARE(test::ListedNames(files), QStringList{QStringLiteral("raiz.mp3")});
    QVERIFY(!Subfolders(dirs).contains(QStringLiteral("Temporal")));
    QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral("El archivo ya no está"));
    // The panel keeps the title it read, even though the file is gone.
    QCOMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Tema"));
    QVERIFY(h.dialogs->shown.empty());
    // Does nothing in the row that removed the folder: remove_all on a missing path is not an
    // error.
    fs::remove_all(moved);
}

void BrowserTest::followsTheShownFolder() {
    const fs::path live = QFile::encodeName(home.path() + "/En vivo").toStdString();
    fs::create_directories(live);
    test::WriteBytes((live / "a.mp3").native(), test::Trailer("Uno", "", "", "", "", 0));
    Harness h;
    QVERIFY(h.exposed);
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    auto* files = h.Find<ui::FileList>("File1");
    auto* title = h.Find<QLineEdit>("txtTitle");
    QVERIFY(test::ShowFolder(dirs, live));
    QVERIFY(test::ClickFile(files, QStringLiteral("a.mp3")));
    QCOMPARE(title->text(), QStringLiteral("Uno"));
    // Left unsaved on purpose: if a later reread of the folder loaded the file again, the title
    // would go back to "Uno".
    title->setText(QStringLiteral("Uno, corregido"));

    // Opening the folder already shown reads it again at once.
    test::WriteBytes((live / "b.mp3").native(), "x");
    QVERIFY(test::ShowFolder(dirs, live));
    QCOMPARE(test::ListedNames(files), (QStringList{"a.mp3", "b.mp3"}));

    // Changes on disk show without any action; the selected file and the panel stay as they were.
    test::WriteBytes((live / "c.mp3").native(), "x");
    fs::create_directory(live / "Nueva");
    // Each retry asks the list again and lets the event loop run in between, which is how news of
    // the change gets through.
    QTRY_COMPARE(test::ListedNames(files), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    QTRY_COMPARE(Subfolders(dirs), QStringList{QStringLiteral("Nueva")});
    fs::remove(live / "b.mp3");
    // fs::remove deletes a folder only when it is empty, as this one is.
    fs::remove(live / "Nueva");
    QTRY_COMPARE(test::ListedNames(files), (QStringList{"a.mp3", "c.mp3"}));
    QTRY_COMPARE(Subfolders(dirs), QStringList());
    QCOMPARE(files->property("fileName").toString(), QStringLiteral("a.mp3"));
    QCOMPARE(title->text(), QStringLiteral("Uno, corregido"));
    QCOMPARE(h.window->State().CurrentPath, live / "a.mp3");

    // The selected file renamed: it is no longer selected, so a save cannot reach another file.
    fs::rename(live / "a.mp3", live / "d.mp3");
    QTRY_COMPARE(test::ListedNames(files), (QStringList{"c.mp3", "d.mp3"}));
    // The selection does not follow the file to its new name d.mp3, nor pass to c.mp3, which is
    // now first.
    QCOMPARE(files->property("fileName").toString(), QString());
    QCOMPARE(dirs->NativePath(), live);
    QVERIFY(h.dialogs->shown.empty());
    fs::remove_all(live);
}

// Starts a QApplication, which widgets need. The class is declared in a .cpp, so the code moc
// generates for it is included right after.
QTEST_MAIN(BrowserTest)
#include "test_browser.moc"
