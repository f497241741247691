/*
 * Walks the accessibility tree that Qt exposes to a screen reader for the main window and the
 * about box, and compares names, values, descriptions and roles with the Spanish texts expected.
 * Two tests sweep a whole window recursively for interactive controls without a name; the others
 * look up single controls by object name and check their exact answers. The window tests each
 * build their own Harness, so a selection or text changed in one does not reach the next. They all
 * share one temporary home folder, which must be filled and set as HOME before the first window
 * exists.
 */
#include "ui/about_box.h"
#include "ui_test_support.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>

using test::Harness;

namespace {

// Decides what the sweep counts. A role missing from this list is neither counted nor reported
// when unnamed, though its children are still visited.
bool IsInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::PageTabList:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// Identifies a control in a failure message. An interface may have no QObject behind it, in which
// case the class and object name stay empty and only the role, in hexadecimal, tells it apart: a
// push button ends in "(role 0x2b)".
QString Describe(const QAccessibleInterface* iface) {
    const QObject* object = iface->object();
    return QStringLiteral("%1 %2 (role 0x%3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QString(),
             object ? object->objectName() : QString())
        .arg(int(iface->role()), 0, 16);
}

// Every interactive control under `iface`, as a screen reader walks the tree, that has no name.
void CollectUnnamed(QAccessibleInterface* iface, QStringList& unnamed, int& interactive) {
    // Both results are added to, never reset, so the caller starts with an empty list and a zero
    // count.
    if (IsInteractive(iface->role())) {
        ++interactive;
        // A name made only of spaces counts as none, since nothing would be read out.
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << Describe(iface);
    }
    // Children are visited even below an interactive control, so the list inside a combo box is
    // checked as well. A null child is skipped.
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            CollectUnnamed(child, unnamed, interactive);
}

// Null in gives null out. Qt keeps the interface in its own cache, so callers must not delete it.
QAccessibleInterface* Accessible(QObject* object) {
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWindowControlNamed();
    void everyAboutControlNamed();
    void windowNames_data();
    void windowNames();
    void timeLabelsCarryTheirCaptions();
    void driveListNamedWithItsPlaceAsValue();
    void genreListNamedWithItsGenreAsValue();
    void folderListAnnouncesNoHeader();
    void aboutNames();

private:
    // A member, so that the folder outlasts all the tests and is removed with the test object.
    QTemporaryDir home;
};

// Qt Test runs this once, before the other slots. The folder made here is the one
// folderListAnnouncesNoHeader looks for, and the home path is the value the drive list test
// expects.
void AccessibilityTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    QDir(home.path()).mkdir(QStringLiteral("Música"));
    test::WriteBytes((home.path() + "/uno.mp3").toStdString(), "x");
}

void AccessibilityTest::everyWindowControlNamed() {
    Harness h;
    QVERIFY(h.exposed);
    QStringList unnamed;
    int interactive = 0;
    CollectUnnamed(Accessible(h.window.get()), unnamed, interactive);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // Without a lower bound, a tree that exposed nothing would leave the unnamed list empty and
    // pass.
    QVERIFY2(interactive >= 15, qPrintable(QString::number(interactive))); // the walk reached the controls
}

void AccessibilityTest::everyAboutControlNamed() {
    frmAcerca about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QStringList unnamed;
    int interactive = 0;
    CollectUnnamed(Accessible(&about), unnamed, interactive);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // An exact count: adding an interactive control to the about box means changing this number.
    QCOMPARE(interactive, 1);
}

void AccessibilityTest::windowNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("described");
    // Drive1 has no caption and a name of its own.
    QTest::newRow("Drive1") << "Drive1"
                            << "Unidad" << true;
    QTest::newRow("Dir1") << "Dir1"
                          << "Carpetas" << true;
    QTest::newRow("File1") << "File1"
                           << "Archivos MP3" << true;
    QTest::newRow("CmdOpen") << "CmdOpen"
                             << "Abrir" << true;
    QTest::newRow("MediaPlayer1") << "MediaPlayer1"
                                  << "Reproductor" << true;
    QTest::newRow("txtTitle") << "txtTitle"
                              << "Título:" << false;
    QTest::newRow("txtArtist") << "txtArtist"
                               << "Artista:" << false;
    QTest::newRow("txtAlbum") << "txtAlbum"
                              << "Álbum:" << false;
    QTest::newRow("txtYear") << "txtYear"
                             << "Año:" << false;
    QTest::newRow("txtComment") << "txtComment"
                                << "Comentarios:" << false;
    // The row's label is longer than the object name; the lookup uses the first column.
    QTest::newRow("txtGenreCode: not the frame's caption") << "txtGenreCode"
                                                           << "Código de género" << true;
    QTest::newRow("CmdWriteTag") << "CmdWriteTag"
                                 << "Guardar Tag" << true;
}

void AccessibilityTest::windowNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(bool, described);
    Harness h;
    QVERIFY(h.exposed);
    QAccessibleInterface* iface = Accessible(h.Find<QWidget>(qPrintable(control)));
    QVERIFY(iface);
    if (!name.isEmpty())
        QCOMPARE(iface->text(QAccessible::Name), name);
    // Checked both ways: a row with false fails if the control has gained a description.
    QCOMPARE(!iface->text(QAccessible::Description).isEmpty(), described);
}

void AccessibilityTest::timeLabelsCarryTheirCaptions() {
    Harness h;
    QVERIFY(h.exposed);
    auto* total = h.Find<QLabel>("lbTotalTime");
    auto* elapsed = h.Find<QLabel>("lbElapsedTime");
    // With no time set, the name is the caption alone, without a trailing space; with "02:06" it
    // is the caption, one space and the time.
    total->setText(QString());
    QCOMPARE(Accessible(total)->text(QAccessible::Name), QStringLiteral("Tiempo Total:"));
    total->setText(QStringLiteral("02:06"));
    elapsed->setText(QStringLiteral("00:41"));
    QCOMPARE(Accessible(total)->text(QAccessible::Name), QStringLiteral("Tiempo Total: 02:06"));
    QCOMPARE(Accessible(elapsed)->text(QAccessible::Name), QStringLiteral("Tiempo Transcurrido: 00:41"));
    // The caption labels themselves read as they are drawn.
    QCOMPARE(Accessible(h.Find<QLabel>("Label7"))->text(QAccessible::Name), QStringLiteral("Tiempo Total:"));
}

// Qt's combo box answers its entry for the name on Linux; the drive list keeps its own name and
// says the place chosen as its value, and still offers its list of places.
void AccessibilityTest::driveListNamedWithItsPlaceAsValue() {
    Harness h;
    QVERIFY(h.exposed);
    auto* drives = h.Find<QComboBox>("Drive1");
    QVERIFY(drives->count() >= 2);
    QAccessibleInterface* iface = Accessible(drives);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Unidad"));
    // The home folder is the place chosen at the start, shown as a tilde and its path: for a home
    // of /tmp/a, "~ (/tmp/a)".
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("~ (%1)").arg(home.path()));
    QVERIFY(!iface->text(QAccessible::Description).isEmpty());
    // The interface obtained earlier is asked again after the change, so the value must follow the
    // selection while the name stays put.
    drives->setCurrentIndex(drives->findText(QStringLiteral("/")));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("/"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Unidad"));

    // The only child is the popup's list, and child and index must agree in both directions.
    QCOMPARE(iface->childCount(), 1);
    QAccessibleInterface* places = iface->child(0);
    QVERIFY(places);
    QCOMPARE(places->object(), drives->view());
    QCOMPARE(iface->indexOfChild(places), 0);
    QCOMPARE(places->text(QAccessible::Name), QStringLiteral("Unidades"));
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    // The same press action opens the popup and then closes it. Each effect is waited for, as
    // showing and hiding may need events to be processed.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(drives->view()->isVisible());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!drives->view()->isVisible());
}

// As the drive list: "Género" is the list's name, whatever genre is chosen, and the genre its value.
void AccessibilityTest::genreListNamedWithItsGenreAsValue() {
    Harness h;
    QVERIFY(h.exposed);
    auto* genres = h.Find<QComboBox>("Combo1");
    QAccessibleInterface* iface = Accessible(genres);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Género"));
    // No genre is chosen at first, so the value is empty while the name is already there.
    QCOMPARE(iface->text(QAccessible::Value), QString());
    genres->setCurrentIndex(genres->findText(QStringLiteral("Blues")));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Género"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Blues"));
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Géneros"));
}

// Qt's tree keeps the hidden header as a child; it must have nothing to say.
void AccessibilityTest::folderListAnnouncesNoHeader() {
    Harness h;
    QVERIFY(h.exposed);
    QAccessibleInterface* tree = Accessible(h.Find<QWidget>("Dir1"));
    // More than one child, so that at least one remains besides the header.
    QVERIFY(tree->childCount() > 1);
    QStringList folders;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* child = tree->child(i);
        QVERIFY(child);
        // The header is recognised by its role, not its position, and kept out of the folder names
        // collected.
        if (child->role() == QAccessible::ColumnHeader) {
            QVERIFY2(child->text(QAccessible::Name).isEmpty(), qPrintable(child->text(QAccessible::Name)));
            QVERIFY(child->state().invisible);
        } else {
            folders << child->text(QAccessible::Name);
        }
    }
    QVERIFY2(folders.contains(QStringLiteral("Música")), qPrintable(folders.join(QLatin1Char(','))));
}

void AccessibilityTest::aboutNames() {
    // The box is never shown here: its names must be in place once it is constructed.
    frmAcerca about;
    QAccessibleInterface* image = Accessible(about.findChild<QLabel*>(QStringLiteral("Image1")));
    QCOMPARE(image->text(QAccessible::Name), QStringLiteral("Icono de Dorsk's MP3 Player"));
    QAccessibleInterface* accept = Accessible(about.findChild<QWidget*>(QStringLiteral("Command1")));
    QCOMPARE(accept->text(QAccessible::Name), QStringLiteral("Aceptar"));
    QVERIFY(!accept->text(QAccessible::Description).isEmpty());
    // Only the start of this text is fixed; what follows may change freely.
    QVERIFY(Accessible(about.findChild<QLabel*>(QStringLiteral("Label1")))
                ->text(QAccessible::Name)
                .startsWith(QStringLiteral("Reproductor Básico de Archivos MP3.")));
}

// Supplies the application object that widgets need before any can be created.
QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
