#include "tests/support/fake_player.h"
#include "ui/browser/drive_list.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>

namespace fs = std::filesystem;
using test::FakePlayer;
using test::Harness;
using test::Trailer;

namespace {

// What a control shows as picked: a box's text, the combo's entry, the chosen file, the folder shown
// and the one the focus frame is on.
QString PickOf(QWidget* control) {
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* files = qobject_cast<ui::FileList*>(control))
        return files->FileName() + QLatin1Char('|') + files->currentIndex().data().toString();
    auto* folders = qobject_cast<QTreeWidget*>(control);
    return folders->property("path").toString() + QLatin1Char('|') + folders->currentItem()->text(0);
}

} // namespace

// Keys as a user presses them: a letter with Alt or Ctrl held never changes a pick, plain letters
// still find an entry, and the first arrow in the file list chooses the file under the focus frame.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modifiedLetterChangesNoPick_data();
    void modifiedLetterChangesNoPick();
    void plainLetterFindsAnEntry_data();
    void plainLetterFindsAnEntry();
    void altLetterThatIsNoAccessKeyIsNotSaved();
    void accessAndEditingKeysStillWork();
    void firstKeyChoosesTheFirstFile_data();
    void firstKeyChoosesTheFirstFile();

private:
    std::string File(const std::string& name) const { return home.path().toStdString() + "/" + name; }
    QTemporaryDir home;
};

void KeyboardTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    // None of these letters is an access key of the window (b, t, a, l, ñ, c, g, s).
    test::WriteBytes(File("alfa.mp3"), Trailer("Alfa", "", "", "", "", 5)); // Classical
    test::WriteBytes(File("zeta.mp3"), Trailer("Zeta", "", "", "", "", 3));
    fs::create_directory(File("Alfa"));
    fs::create_directory(File("Zeta"));
}

void KeyboardTest::modifiedLetterChangesNoPick_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each key, pressed alone, would move the list to another entry (see plainLetterFindsAnEntry).
    for (const auto& [name, modifiers] :
         {std::pair{"Alt", int(Qt::AltModifier)}, std::pair{"Ctrl", int(Qt::ControlModifier)},
          std::pair{"Ctrl+Alt", int(Qt::ControlModifier | Qt::AltModifier)}}) {
        QTest::addRow("Combo1 %s+R", name) << "Combo1" << int(Qt::Key_R) << modifiers;
        QTest::addRow("Drive1 %s+/", name) << "Drive1" << int(Qt::Key_Slash) << modifiers;
        QTest::addRow("File1 %s+Z", name) << "File1" << int(Qt::Key_Z) << modifiers;
        QTest::addRow("Dir1 %s+Z", name) << "Dir1" << int(Qt::Key_Z) << modifiers;
        QTest::addRow("txtTitle %s+R", name) << "txtTitle" << int(Qt::Key_R) << modifiers;
    }
}

void KeyboardTest::modifiedLetterChangesNoPick() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("alfa.mp3")));
    auto* target = h.Find<QWidget>(qPrintable(control));
    target->setFocus(Qt::TabFocusReason);
    const QString before = PickOf(target);
    const QString path = h.window->State().CurrentPath.c_str();

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(PickOf(target), before);
    QCOMPARE(QString(h.window->State().CurrentPath.c_str()), path);
    QCOMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Alfa"));
    QVERIFY(h.dialogs->shown.empty());
}

void KeyboardTest::plainLetterFindsAnEntry_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("picked");
    QTest::newRow("Combo1") << "Combo1" << int(Qt::Key_R) << "R&b";
    QTest::newRow("Drive1") << "Drive1" << int(Qt::Key_Slash) << "/";
    QTest::newRow("File1") << "File1" << int(Qt::Key_Z) << "zeta.mp3|zeta.mp3";
    QTest::newRow("Dir1: the focus moves, the folder stays") << "Dir1" << int(Qt::Key_Z) << "|Zeta";
    QTest::newRow("txtTitle: typed over the text the Tab selected") << "txtTitle" << int(Qt::Key_R) << "r";
}

void KeyboardTest::plainLetterFindsAnEntry() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, picked);
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("alfa.mp3")));
    auto* target = h.Find<QWidget>(qPrintable(control));
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(PickOf(target), picked.startsWith(QLatin1Char('|')) ? home.path() + picked : picked);
    if (control == QLatin1String("File1"))
        QCOMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Zeta"));
}

// The way a user met it: with the file open "Abrir" reads "Close", so Alt+B reaches the genre
// list, which took it for "Blues"; the save that follows must still write the file's own genre.
void KeyboardTest::altLetterThatIsNoAccessKeyIsNotSaved() {
    FakePlayer* player = nullptr;
    Harness h([&player](QWidget* frame) { return player = new FakePlayer(frame); });
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("alfa.mp3")));
    auto* open = h.Find<QPushButton>("CmdOpen");
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(open->text(), QStringLiteral("Close"));
    emit player->OpenStateChanged(int(player::OpenState::Closed), int(player::OpenState::Open));
    auto* genres = h.Find<QComboBox>("Combo1");
    h.window->activateWindow();
    QTest::keyClick(h.window.get(), Qt::Key_G, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), genres);
    QTest::keyClick(genres, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(genres->currentText(), QStringLiteral("Classical"));

    QTest::mouseClick(open, Qt::LeftButton);
    emit player->OpenStateChanged(int(player::OpenState::Open), int(player::OpenState::Closed));
    QVERIFY(test::ClickSave(h));
    QVERIFY(h.dialogs->shown.empty());
    QCOMPARE(int(static_cast<unsigned char>(test::ReadBytes(File("alfa.mp3")).back())), 5);
}

void KeyboardTest::accessAndEditingKeysStillWork() {
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("alfa.mp3")));
    h.window->activateWindow();
    auto* year = h.Find<QLineEdit>("txtYear");
    QTest::keyClick(h.window.get(), Qt::Key_Ntilde, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), year);
    auto* title = h.Find<QLineEdit>("txtTitle");
    // "Título" and "Guardar Tag" share the T: pressed again, it reaches the other one.
    QTest::keyClick(h.window.get(), Qt::Key_T, Qt::AltModifier);
    if (QApplication::focusWidget() != title)
        QTest::keyClick(h.window.get(), Qt::Key_T, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), title);
    title->setCursorPosition(0);
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier); // select all
    QTest::keyClicks(title, QStringLiteral("Beta"));
    QCOMPARE(title->text(), QStringLiteral("Beta"));
}

void KeyboardTest::firstKeyChoosesTheFirstFile_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Up") << int(Qt::Key_Up);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void KeyboardTest::firstKeyChoosesTheFirstFile() {
    QFETCH(int, key);
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    h.window->activateWindow();
    h.Find<QWidget>("Dir1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), files);
    QCOMPARE(files->FileName(), QString());
    QCOMPARE(files->currentIndex().row(), 0); // the focus frame, nothing chosen

    QTest::keyClick(files, Qt::Key(key));
    QCOMPARE(files->FileName(), QStringLiteral("alfa.mp3"));
    QCOMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Alfa"));
    QCOMPARE(h.window->State().CurrentPath.native(), File("alfa.mp3"));
    // From there the arrows move on as usual.
    QTest::keyClick(files, Qt::Key_Down);
    QCOMPARE(files->FileName(), QStringLiteral("zeta.mp3"));
    QCOMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Zeta"));
}

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
