#include "ui/about_box.h"
#include "ui/message_box_dialogs.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

using test::Harness;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startUpState();
    void windowFrame();
    void controlLayout_data();
    void controlLayout();
    void namedFonts();
    void tabOrder();
    void wheelStepsOnlyAFocusedList_data();
    void wheelStepsOnlyAFocusedList();
    void menuBar();
    void closeQuestion_data();
    void closeQuestion();
    void realMessageBoxes();
    void aboutFromMenu();
    void aboutBox();
    void aboutBoxKeys();

private:
    QTemporaryDir home;
};

void MainWindowTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    test::WriteBytes((home.path() + "/uno.mp3").toStdString(), "x");
    test::WriteBytes((home.path() + "/dos.txt").toStdString(), "x");
}

void MainWindowTest::startUpState() {
    Harness h;
    QVERIFY(h.exposed);
    const auto& state = h.window->State();
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Reproductor MP3"));
    QCOMPARE(h.Find<QWidget>("Drive1")->property("drive").toString(), home.path());
    QCOMPARE(h.Find<QWidget>("Dir1")->property("path").toString(), home.path());
    auto* files = h.Find<ui::FileList>("File1");
    QCOMPARE(files->property("path").toString(), home.path());
    QCOMPARE(test::ListedNames(files), QStringList{QStringLiteral("uno.mp3")});
    QCOMPARE(files->property("fileName").toString(), QString());

    auto* genres = h.Find<QComboBox>("Combo1");
    QVERIFY(!genres->isEditable());
    QCOMPARE(genres->currentIndex(), -1);
    QStringList shown;
    for (int i = 0; i < genres->count(); ++i)
        shown << genres->itemText(i);
    // The program's 34 genres in the list's order, its position + 1 being the genre's code.
    const QStringList sorted = {
        "Alternative", "Ambient",      "Blues",        "Classic Rock", "Classical", "Country", "Dance",
        "Death Metal", "Disco",        "Euro -Techno", "Funk",         "Fusion",    "Grunge",  "Hip -Hop",
        "Industrial",  "Instrumental", "Jazz",         "Jazz Funk",    "Metal",     "New Age", "Oldies",
        "Other",       "Pop",          "Pranks",       "R&b",          "Rap",       "Reggae",  "Rock",
        "Ska",         "Soundtrack",   "Techno",       "Trance",       "Trip -Hop", "Vocal",
    };
    QCOMPARE(shown, sorted);
    QCOMPARE(state.GenreNames.size(), 34);
    QCOMPARE(state.GenreNames.front(), QStringLiteral("Blues"));
    QCOMPARE(state.GenreNames.back(), QStringLiteral("Instrumental"));

    QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral(" "));
    QCOMPARE(h.Find<QLabel>("lbTotalTime")->text(), QString());
    QCOMPARE(h.Find<QLabel>("lbElapsedTime")->text(), QString());
    QCOMPARE(h.Find<QPushButton>("CmdOpen")->text(), QStringLiteral("A&brir"));
    auto* timer = h.Find<QTimer>("Timer1");
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 60);
    QVERIFY(!state.PlayerOpen);
    QVERIFY(state.CurrentPath.empty());
    QCOMPARE(state.Minutes, 0);
    QCOMPARE(state.Seconds, 0);
    QVERIFY(h.dialogs->shown.empty());
}

void MainWindowTest::windowFrame() {
    Harness h;
    QVERIFY(h.exposed);
    QWidget* client = h.window->centralWidget();
    QCOMPARE(client->size(), QSize(758, 308));
    QCOMPARE(client->y(), h.window->menuBar()->height());
    QCOMPARE(h.window->minimumSize(), h.window->maximumSize());
    const Qt::WindowFlags flags = h.window->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!h.window->windowIcon().isNull());
    QCOMPARE(h.window->geometry().center(), h.window->screen()->availableGeometry().center());
    for (auto* button : h.window->findChildren<QPushButton*>())
        QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
}

void MainWindowTest::controlLayout_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("alignment");
    const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
    auto row = [](const char* name, const char* parent, QRect twips, const char* caption = "",
                  int align = 0) {
        QTest::newRow(name) << QString::fromLatin1(parent) << twips << QString::fromUtf8(caption) << align;
    };
    row("Frame1", "", {120, 120, 11055, 4335});
    row("Label9", "Frame1", {2880, 240, 3255, 495}, "Dorsk's MP3 Player", centre);
    row("Drive1", "Frame1", {120, 360, 2655, 315});
    row("Dir1", "Frame1", {120, 840, 2655, 1890});
    row("File1", "Frame1", {3000, 840, 2655, 1845});
    row("Label7", "Frame1", {2040, 2880, 1335, 255}, "Tiempo Total:", right);
    row("lbTotalTime", "Frame1", {3480, 2880, 1335, 255}, "", left);
    row("CmdOpen", "Frame1", {120, 3000, 1215, 495}, "A&brir");
    row("Label88", "Frame1", {1800, 3240, 1575, 255}, "Tiempo Transcurrido:", right);
    row("lbElapsedTime", "Frame1", {3480, 3240, 1215, 255}, "", left);
    row("MediaPlayer1", "Frame1", {120, 3600, 4935, 615});
    row("Frame2", "Frame1", {6240, 240, 4695, 3735}, "Descripción del Archivo:");
    row("Label8", "Frame2", {1560, 240, 2295, 255}, " ", centre);
    row("Label1", "Frame2", {600, 480, 855, 255}, "&Título:", right);
    row("txtTitle", "Frame2", {1560, 480, 2295, 285});
    row("Label2", "Frame2", {600, 840, 855, 255}, "&Artista:", right);
    row("txtArtist", "Frame2", {1560, 840, 2295, 285});
    row("Label3", "Frame2", {600, 1200, 855, 255}, "Á&lbum:", right);
    row("txtAlbum", "Frame2", {1560, 1200, 2295, 285});
    row("Label4", "Frame2", {600, 1560, 855, 255}, "A&ño:", right);
    row("txtYear", "Frame2", {1560, 1560, 2295, 285});
    row("Label5", "Frame2", {360, 1920, 1095, 255}, "&Comentarios:", right);
    row("txtComment", "Frame2", {1560, 1920, 2295, 285});
    row("Label6", "Frame2", {600, 2280, 855, 255}, "&Género:", right);
    row("Combo1", "Frame2", {1560, 2280, 1215, 315});
    row("txtGenreCode", "Frame2", {3000, 2280, 495, 285});
    row("CmdWriteTag", "Frame2", {1680, 2880, 1215, 615}, "Guardar &Tag");
}

void MainWindowTest::controlLayout() {
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(int, alignment);
    Harness h;
    QVERIFY(h.exposed);
    auto* control = h.Find<QWidget>(QTest::currentDataTag());
    QVERIFY(control);
    QWidget* container = parent.isEmpty() ? h.window->centralWidget() : h.Find<QWidget>(qPrintable(parent));
    QCOMPARE(control->parentWidget(), container);
    QCOMPARE(control->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), caption);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(frame->title(), caption);
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(box->text(), QString());
    }
}

void MainWindowTest::namedFonts() {
    Harness h;
    QVERIFY(h.exposed);
    const QFont title = h.Find<QLabel>("Label9")->font();
    QCOMPARE(title.family(), QStringLiteral("Comic Sans MS"));
    QVERIFY(title.bold());
    const QFont status = h.Find<QLabel>("Label8")->font();
    QCOMPARE(status.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(status.pointSizeF(), 8.25);
    QVERIFY(status.bold());
    // Whatever font renders them, captions fit their labels.
    for (auto* label : h.window->findChildren<QLabel*>()) {
        const QString shown = QString(label->text()).remove(QLatin1Char('&'));
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(shown) <= label->contentsRect().width(),
                 qPrintable(label->objectName()));
    }
}

void MainWindowTest::tabOrder() {
    Harness h;
    QVERIFY(h.exposed);
    const QStringList expected = {"MediaPlayer1", "CmdOpen",   "Drive1",       "Dir1",       "File1",
                                  "CmdWriteTag",  "Combo1",    "txtGenreCode", "txtComment", "txtYear",
                                  "txtAlbum",     "txtArtist", "txtTitle"};
    h.window->activateWindow();
    h.Find<QWidget>("MediaPlayer1")->setFocus(Qt::TabFocusReason);
    // The player's focus sits on its controls panel, an unnamed child: it counts as the player.
    const auto named = [](QWidget* widget) {
        while (widget->objectName().isEmpty() && widget->parentWidget() != nullptr) {
            widget = widget->parentWidget();
        }
        return widget->objectName();
    };
    QStringList visited;
    for (int i = 0; i <= expected.size(); ++i) {
        visited << named(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected + QStringList{"MediaPlayer1"});
    QCOMPARE(h.Find<QLabel>("Label1")->buddy(), h.Find<QWidget>("txtTitle"));
    QCOMPARE(h.Find<QLabel>("Label6")->buddy(), h.Find<QWidget>("Combo1"));
}

void MainWindowTest::wheelStepsOnlyAFocusedList_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("focused");
    QTest::newRow("Combo1, pointer passing over") << "Combo1" << false;
    QTest::newRow("Combo1 with the focus") << "Combo1" << true;
    QTest::newRow("Drive1, pointer passing over") << "Drive1" << false;
    QTest::newRow("Drive1 with the focus") << "Drive1" << true;
}

// The wheel over a list the user is not in changes neither the genre nor the place.
void MainWindowTest::wheelStepsOnlyAFocusedList() {
    QFETCH(QString, list);
    QFETCH(bool, focused);
    Harness h;
    QVERIFY(h.exposed);
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    auto* combo = h.Find<QComboBox>(qPrintable(list));
    QVERIFY(combo->count() >= 2);
    combo->setCurrentIndex(0);
    const QString folder = h.Find<QWidget>("Dir1")->property("path").toString();
    QWidget* focus = focused ? static_cast<QWidget*>(combo) : h.Find<QLineEdit>("txtTitle");
    focus->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focus->hasFocus());

    const QPoint at = combo->rect().center();
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QCOMPARE(combo->currentIndex(), focused ? 1 : 0);
    QVERIFY(focus->hasFocus()); // the wheel took no focus either
    if (list == QLatin1String("Drive1") && !focused)
        QCOMPARE(h.Find<QWidget>("Dir1")->property("path").toString(), folder);
}

void MainWindowTest::menuBar() {
    Harness h;
    QVERIFY(h.exposed);
    const QList<QAction*> actions = h.window->menuBar()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->objectName(), QStringLiteral("MnuAcercade"));
    QCOMPARE(actions[0]->text(), QStringLiteral("Acerca de..."));
    QCOMPARE(actions[1]->objectName(), QStringLiteral("MnuSalir"));
    QCOMPARE(actions[1]->text(), QStringLiteral("&Salir"));
    for (auto* action : actions)
        QVERIFY(!action->menu());
}

void MainWindowTest::closeQuestion_data() {
    QTest::addColumn<bool>("throughMenu");
    QTest::addColumn<bool>("answer");
    QTest::newRow("close box, Sí") << false << true;
    QTest::newRow("close box, No") << false << false;
    QTest::newRow("Salir, Sí") << true << true;
    QTest::newRow("Salir, No") << true << false;
}

void MainWindowTest::closeQuestion() {
    QFETCH(bool, throughMenu);
    QFETCH(bool, answer);
    Harness h;
    QVERIFY(h.exposed);
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("sin guardar"));
    h.dialogs->answers = {answer};
    if (throughMenu)
        h.Find<QAction>("MnuSalir")->trigger();
    else
        h.window->close();

    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("question"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("Salir"));
    QCOMPARE(h.dialogs->shown[0].text, QStringLiteral("¿Está seguro de finalizar el reproductor de MP3.?"));
    QCOMPARE(h.endProgramCalls, answer ? 1 : 0);
    QCOMPARE(h.window->isVisible(), !answer);
    QCOMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("sin guardar"));
}

void MainWindowTest::realMessageBoxes() {
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString defaultButton;
    };
    // Reads the box that the dialog call opens, then presses its default button (any button
    // when it has none, so that a failing check cannot leave the box open).
    auto answerDefault = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = {box->windowTitle(), box->text(), box->icon(), {}, {}};
            for (auto* button : box->buttons())
                seen.buttons << button->text();
            QAbstractButton* press = box->defaultButton();
            if (press)
                seen.defaultButton = press->text();
            (press ? press : box->buttons().front())->click();
        });
    };
    ui::MessageBoxDialogs dialogs;
    Seen question;
    answerDefault(question);
    QVERIFY(dialogs.AskYesNo(nullptr, QStringLiteral("Salir"), QStringLiteral("¿Seguro?")));
    QCOMPARE(question.title, QStringLiteral("Salir"));
    QCOMPARE(question.text, QStringLiteral("¿Seguro?"));
    QCOMPARE(question.icon, QMessageBox::Information);
    QCOMPARE(question.buttons.size(), 2);
    QVERIFY(question.buttons.contains(QStringLiteral("No")));
    QCOMPARE(question.defaultButton, QStringLiteral("Sí"));

    Seen critical;
    answerDefault(critical);
    dialogs.ShowCritical(nullptr, QStringLiteral("MP3 Tag Error"), QStringLiteral("Falló."));
    QCOMPARE(critical.title, QStringLiteral("MP3 Tag Error"));
    QCOMPARE(critical.icon, QMessageBox::Critical);
    QCOMPARE(critical.buttons, QStringList{QStringLiteral("Aceptar")});
    QCOMPARE(critical.defaultButton, QStringLiteral("Aceptar"));
}

void MainWindowTest::aboutFromMenu() {
    Harness h;
    QVERIFY(h.exposed);
    h.Find<QAction>("MnuAcercade")->trigger();
    QCOMPARE(h.dialogs->aboutShown, 1);
    QVERIFY(h.dialogs->shown.empty());
}

void MainWindowTest::aboutBox() {
    QWidget owner;
    frmAcerca about(&owner);
    QCOMPARE(about.windowTitle(), QStringLiteral("Acerca de Dorsk's MP3 Player"));
    QVERIFY(about.isModal());
    QCOMPARE(about.minimumSize(), QSize(491, 255));
    QCOMPARE(about.maximumSize(), QSize(491, 255));
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint)));
    auto* image = about.findChild<QLabel*>(QStringLiteral("Image1"));
    QCOMPARE(image->geometry(), QRect(48, 32, 32, 32));
    QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    auto* text = about.findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(text->geometry(), QRect(88, 16, 249, 41));
    QCOMPARE(
        text->text(),
        QStringLiteral("Reproductor Básico de Archivos MP3.\nVersión 1.0. Software libre, licencia GPL 3+."));
    auto* button = about.findChild<QPushButton*>(QStringLiteral("Command1"));
    QCOMPARE(button->geometry(), QRect(208, 208, 81, 33));
    QCOMPARE(button->text(), QStringLiteral("&Aceptar"));
    QVERIFY(button->isDefault());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.geometry().center(), about.screen()->availableGeometry().center());
}

void MainWindowTest::aboutBoxKeys() {
    frmAcerca about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(about.isVisible());
    QTest::keyClick(&about, Qt::Key_Return);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
