#include "ui/directory_list.h"
#include "ui/drive_list.h"
#include "ui_test_support.h"

#include <QLabel>
#include <QLineEdit>

#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;
using test::Harness;

class BrowserTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileListRules();
    void directoryListShowsPathAndSubfolders();
    void openingSubfolderKeepsPanel();
    void driveNotReady();
    void driveReturnsToItsLastFolder();

private:
    QString music() const { return home_.path() + QStringLiteral("/Música"); }
    QTemporaryDir home_;
};

void BrowserTest::initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    const fs::path dir = QFile::encodeName(music()).toStdString();
    fs::create_directories(dir / "Rock");
    fs::create_directories(dir / "clásicos");
    fs::create_directories(dir / ".oculta");
    fs::create_directories(dir / "carpeta.mp3");
    for (const char* name : {"Pista 10.mp3", "pista 2.MP3", "Álbum.mp3", "b.Mp3", ".oculto.mp3", "nota.txt",
                             "tema.mp3.bak", "mp3"})
        test::WriteBytes((dir / name).native(), "x");
    fs::create_symlink("Pista 10.mp3", dir / "enlace.mp3");
    fs::create_symlink("no existe.mp3", dir / "roto.mp3");
    QCOMPARE(::mkfifo((dir / "tubo.mp3").c_str(), 0644), 0);
    test::WriteBytes((home_.path() + "/raiz.mp3").toStdString(), "x");
}

void BrowserTest::fileListRules() {
    Harness h;
    auto* dirs = h.find<ui::DirectoryList>("Dir1");
    auto* files = h.find<ui::FileList>("File1");
    QVERIFY(dirs->setNativePath(QFile::encodeName(music()).toStdString()));
    QCOMPARE(files->property("path").toString(), music());
    // Letter case ignored, numbers by value, links to files kept; hidden files, folders, FIFOs,
    // dangling links and other extensions left out.
    const QStringList expected = {"Álbum.mp3", "b.Mp3", "enlace.mp3", "pista 2.MP3", "Pista 10.mp3"};
    QCOMPARE(test::ListedNames(files), expected);
    QCOMPARE(files->property("fileName").toString(), QString());
}

void BrowserTest::directoryListShowsPathAndSubfolders() {
    Harness h;
    auto* dirs = h.find<ui::DirectoryList>("Dir1");
    QVERIFY(dirs->setNativePath(QFile::encodeName(music() + "/").toStdString()));
    QCOMPARE(dirs->property("path").toString(), music());

    QStringList chain;
    QTreeWidgetItem* item = dirs->topLevelItem(0);
    QCOMPARE(dirs->topLevelItemCount(), 1);
    QCOMPARE(item->text(0), QStringLiteral("/"));
    while (item != dirs->currentItem()) {
        chain << item->text(0);
        item = item->child(0);
        QVERIFY(item);
        // Each ancestor holds only the next folder of the path.
        QCOMPARE(item->parent()->childCount(), 1);
    }
    QCOMPARE(chain.join('/').mid(1), home_.path());
    QCOMPARE(item->text(0), QStringLiteral("Música"));
    QStringList subfolders;
    for (int i = 0; i < item->childCount(); ++i)
        subfolders << item->child(i)->text(0);
    QCOMPARE(subfolders, (QStringList{"carpeta.mp3", "clásicos", "Rock"}));
}

void BrowserTest::openingSubfolderKeepsPanel() {
    Harness h;
    auto* dirs = h.find<ui::DirectoryList>("Dir1");
    auto* files = h.find<ui::FileList>("File1");
    QVERIFY(test::ClickFile(files, QStringLiteral("raiz.mp3")));
    QCOMPARE(h.find<QLabel>("Label8")->text(), QStringLiteral("No tag"));
    h.find<QLineEdit>("txtTitle")->setText(QStringLiteral("a medias"));
    const fs::path before = h.window->State().CurrentPath;

    QTreeWidgetItem* musicItem = dirs->currentItem()->child(0);
    QCOMPARE(musicItem->text(0), QStringLiteral("Música"));
    // A double click as the window system delivers it: a click, then the double-click press.
    const QPoint at = dirs->visualItemRect(musicItem).center();
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(dirs->property("path").toString(), home_.path());
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(dirs->property("path").toString(), music());
    QCOMPARE(files->property("path").toString(), music());
    QCOMPARE(test::ListedNames(files).size(), 5);
    QCOMPARE(h.find<QLineEdit>("txtTitle")->text(), QStringLiteral("a medias"));
    QCOMPARE(h.find<QLabel>("Label8")->text(), QStringLiteral("No tag"));
    QCOMPARE(h.window->State().CurrentPath, before);

    // Enter on a folder of the path goes back up to it.
    dirs->setFocus();
    dirs->setCurrentItem(dirs->currentItem()->parent());
    QTest::keyClick(dirs, Qt::Key_Return);
    QCOMPARE(dirs->property("path").toString(), home_.path());
    QCOMPARE(test::ListedNames(files), QStringList{QStringLiteral("raiz.mp3")});
    QVERIFY(h.dialogs->shown.empty());
}

void BrowserTest::driveNotReady() {
    Harness h;
    auto* drives = h.find<ui::DriveList>("Drive1");
    auto* dirs = h.find<ui::DirectoryList>("Dir1");
    auto* files = h.find<ui::FileList>("File1");
    drives->setPlaces({{QStringLiteral("Inicio"), QFile::encodeName(home_.path()).toStdString()},
                       {QStringLiteral("Disco USB"), home_.path().toStdString() + "/no montado"}});
    drives->setCurrentIndex(1);

    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("No hay disco en la unidad"));
    QCOMPARE(h.dialogs->shown[0].text, QStringLiteral("El dispositivo aún no está preparado."));
    QCOMPARE(drives->property("drive").toString(), home_.path() + "/no montado");
    QCOMPARE(dirs->property("path").toString(), home_.path());
    QCOMPARE(files->property("path").toString(), home_.path());
    QCOMPARE(test::ListedNames(files), QStringList{QStringLiteral("raiz.mp3")});
}

void BrowserTest::driveReturnsToItsLastFolder() {
    Harness h;
    auto* drives = h.find<ui::DriveList>("Drive1");
    auto* dirs = h.find<ui::DirectoryList>("Dir1");
    auto* files = h.find<ui::FileList>("File1");
    drives->setPlaces({{QStringLiteral("Inicio"), QFile::encodeName(home_.path()).toStdString()},
                       {QStringLiteral("Otra"), QFile::encodeName(music() + "/Rock").toStdString()}});
    QVERIFY(dirs->setNativePath(QFile::encodeName(music()).toStdString()));

    drives->setCurrentIndex(1);
    QCOMPARE(dirs->property("path").toString(), music() + "/Rock");
    QCOMPARE(test::ListedNames(files), QStringList());
    drives->setProperty("drive", home_.path());
    QCOMPARE(drives->currentIndex(), 0);
    QCOMPARE(dirs->property("path").toString(), music());
    QCOMPARE(files->property("path").toString(), music());
    QVERIFY(h.dialogs->shown.empty());
}

QTEST_MAIN(BrowserTest)
#include "test_browser.moc"
