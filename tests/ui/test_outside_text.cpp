// Names of files and folders and texts of tags, wherever the program shows them: the characters a
// user reads are the name's own, never markup, links or pictures, and no direction mark in a name
// turns the program's words after it around.
#include "player/playback_failure.h"
#include "tag/trailer.h"
#include "tests/support/id3v2_bytes.h"
#include "tests/support/shown_text.h"
#include "ui/browser/directory_list.h"
#include "ui/message_box_dialogs.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using test::Harness;
using test::Isolated;

namespace {

const std::string Audio(2000, '\x55');

// Whether the characters from `from` to the end of their line are laid out left to right, as the
// program's own Spanish words are: each advances the pen further right. Lines are broken as a
// label breaks them, within one paragraph, so that a direction override left open carries on.
bool ReadsForward(const QString& shown, qsizetype from) {
    QString text = shown;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(1e6);
    layout.endLayout();
    const QTextLine line = layout.lineForTextPosition(int(from));
    const qsizetype end = line.textStart() + line.textLength();
    int compared = 0;
    for (qsizetype at = from; at + 1 < end && text.at(at) != QChar::LineSeparator; ++at) {
        if (text.at(at).category() == QChar::Other_Format)
            continue;
        if (line.cursorToX(int(at + 1)) <= line.cursorToX(int(at)))
            return false;
        ++compared;
    }
    return compared > 0;
}

// Where the shown text quotes `name`, just after its closing isolate; -1 when it does not hold it.
qsizetype AfterQuoted(const QString& shown, const QString& name) {
    const QString quoted = Isolated(name);
    const qsizetype at = shown.indexOf(quoted);
    return at < 0 ? -1 : at + quoted.size();
}

// The message box on screen while `show` runs: its label's text, format and links.
struct BoxSeen {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool opensLinks = true;
};

template <typename Show> BoxSeen WhileShown(Show show) {
    BoxSeen seen;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        answer.stop();
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.text = label->text();
            seen.format = label->textFormat();
            seen.opensLinks = label->openExternalLinks();
        }
        box->buttons().value(0)->click();
    });
    answer.start();
    show();
    return seen;
}

// The box a user sees for the window's message `shown`, through the real dialogs.
BoxSeen RealBox(const test::FakeDialogs::Shown& shown) {
    return WhileShown([&] { ui::MessageBoxDialogs().ShowCritical(nullptr, shown.title, shown.text); });
}

// An ID3v2.3 tag with one title frame in UTF-16, so that any character can be in it.
std::string Id3v2Tag(const QString& title) {
    std::string text = "\x01\xff\xfe";
    for (const QChar c : title) {
        text += static_cast<char>(c.unicode() & 0xFF);
        text += static_cast<char>(c.unicode() >> 8);
    }
    return test::Id3v2TitleTag(text);
}

} // namespace

class OutsideTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void saveFailureBox_data() { Names(); }
    void saveFailureBox();
    void folderBox_data() { Names(); }
    void folderBox();
    void playbackFailureBox_data() { Names(); }
    void playbackFailureBox();
    void changedHint_data() { Names(); }
    void changedHint();
    void id3v2Notice_data() { Names(); }
    void id3v2Notice();

private:
    static void Names();
    fs::path File(const QString& name) const {
        return QFile::encodeName(home.path() + "/" + name).toStdString();
    }
    QTemporaryDir home;
};

// Names and tag texts that look like markup, hold entities or direction marks, or break lines.
void OutsideTextTest::Names() {
    QTest::addColumn<QString>("name");
    QTest::newRow("bold") << QStringLiteral("<b>negrita");
    QTest::newRow("picture") << QStringLiteral("<img src=icon.png>");
    QTest::newRow("link") << QStringLiteral("<a href=\"file:.\">enlace");
    QTest::newRow("ampersand") << QStringLiteral("R&B");
    QTest::newRow("entity") << QStringLiteral("Simon &amp; Garfunkel");
    QTest::newRow("spaces") << QStringLiteral("dos  espacios");
    QTest::newRow("right-to-left override") << QStringLiteral("\u202Edrow");
    QTest::newRow("right-to-left embedding") << QStringLiteral("\u202Bעברית abc");
    QTest::newRow("stray isolate end, then an override") << QStringLiteral("a\u2069\u202Eb");
    QTest::newRow("newline") << QStringLiteral("línea\nsegunda");
}

void OutsideTextTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
}

void OutsideTextTest::cleanup() {
    for (const auto& entry : fs::directory_iterator(home.path().toStdString()))
        fs::remove_all(entry.path());
}

void OutsideTextTest::saveFailureBox() {
    QFETCH(QString, name);
    const fs::path path = File(name + ".mp3");
    test::WriteBytes(path, Audio);
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), name + ".mp3"));
    // Another program writing the file: the save is refused and the box names the file.
    const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    QVERIFY(writer >= 0);
    QVERIFY(test::ClickSave(h));
    ::close(writer);
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));

    const BoxSeen box = RealBox(h.dialogs->shown[0]);
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(!box.opensLinks);
    QCOMPARE(box.text, h.dialogs->shown[0].text);
    const qsizetype after = AfterQuoted(box.text, home.path() + "/" + name + ".mp3");
    QVERIFY2(after > 0, qPrintable(box.text));
    QVERIFY(box.text.mid(after).startsWith(QStringLiteral("»: otro programa está escribiendo")));
    QVERIFY(ReadsForward(box.text, after));
}

void OutsideTextTest::folderBox() {
    QFETCH(QString, name);
    const fs::path folder = File(name);
    fs::create_directories(folder);
    Harness h;
    QVERIFY(h.exposed);
    auto* dirs = h.Find<ui::DirectoryList>("Dir1");
    QVERIFY(test::ShowFolder(dirs, home.path().toStdString()));
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(dirs); *it; ++it)
        if ((*it)->text(0) == name)
            item = *it;
    QVERIFY(item);
    fs::remove_all(folder);
    dirs->setFocus();
    dirs->setCurrentItem(item);
    QTest::keyClick(dirs, Qt::Key_Return);
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));

    const BoxSeen box = RealBox(h.dialogs->shown[0]);
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(!box.opensLinks);
    const qsizetype after = AfterQuoted(box.text, home.path() + "/" + name);
    QVERIFY2(after > 0, qPrintable(box.text));
    QCOMPARE(box.text.mid(after), QStringLiteral("»: la carpeta ya no existe."));
    QVERIFY(ReadsForward(box.text, after));
}

void OutsideTextTest::playbackFailureBox() {
    QFETCH(QString, name);
    const fs::path path = File(name + ".mp3");
    const BoxSeen box = WhileShown([&] {
        ui::MessageBoxDialogs().ShowCritical(nullptr, player::FailureTitle(),
                                             player::FailureText(path, player::FailureReason::NotPlayable));
    });
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(!box.opensLinks);
    const qsizetype after =
        AfterQuoted(box.text, QFile::decodeName(QByteArray::fromStdString(path.native())));
    QVERIFY2(after > 0, qPrintable(box.text));
    QCOMPARE(box.text.mid(after),
             QStringLiteral("\n\nEl archivo no es un MP3 válido o su formato no es compatible."));
    QVERIFY(ReadsForward(box.text, box.text.lastIndexOf(QLatin1Char('\n')) + 1));
}

void OutsideTextTest::changedHint() {
    QFETCH(QString, name);
    // The title as the trailer holds it: what the code page lacks reads back as "?".
    test::WriteBytes(File("t.mp3"), Audio);
    tag::TagRecord record;
    record.Title = name.toStdU16String();
    QCOMPARE(tag::WriteTrailer(File("t.mp3"), record), std::error_code());
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("t.mp3")));
    auto* title = h.Find<QLineEdit>("txtTitle");
    const QString onDisk = title->text();
    QVERIFY(!onDisk.isEmpty());

    // Only changed: the hint's one line begins with the program's words and holds the tag's text.
    const QString changed =
        QStringLiteral("Cambiado: el archivo tiene «") + Isolated(onDisk) + QStringLiteral("»");
    title->setText(onDisk.chopped(1));
    QCOMPARE(test::ShownTip(title->toolTip()), changed);

    // Typed too long and with a character the tag lacks: a hint of several lines.
    title->setText(onDisk + QStringLiteral("Ω") + QString(30, QLatin1Char('x')));
    const QString shown = test::ShownTip(title->toolTip());
    QCOMPARE(shown.count(QLatin1Char('\n')), 2 + onDisk.count(QLatin1Char('\n')));
    // The tooltip shows exactly what screen readers are told.
    QCOMPARE(shown, title->accessibleDescription());
    const qsizetype after = AfterQuoted(shown, onDisk);
    QVERIFY2(after > 0, qPrintable(shown));
    QCOMPARE(shown.mid(after), QStringLiteral("»"));
    QVERIFY(shown.endsWith(changed));
    const qsizetype omega = AfterQuoted(shown, QStringLiteral("Ω"));
    QVERIFY(omega > 0);
    QVERIFY(ReadsForward(shown, omega));
}

void OutsideTextTest::id3v2Notice() {
    QFETCH(QString, name);
    test::WriteBytes(File("v2.mp3"), Id3v2Tag(name) + Audio);
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    QVERIFY(test::ClickFile(files, QStringLiteral("v2.mp3")));
    const QString rowTip = files->model()->index(0, 0).data(Qt::ToolTipRole).toString();
    const QString statusTip = h.Find<QLabel>("Label8")->toolTip();
    for (const QString& tip : {statusTip, rowTip}) {
        const QString shown = test::ShownTip(tip);
        const qsizetype after = AfterQuoted(shown, name);
        QVERIFY2(after > 0, qPrintable(shown));
        QVERIFY(shown.mid(after).startsWith(QStringLiteral("».\nLa mayoría de los reproductores")));
        QVERIFY(ReadsForward(shown, after));
    }
    // Screen readers get the notice as plain text, not the tooltip's markup.
    QCOMPARE(h.Find<QLabel>("Label8")->accessibleDescription(), test::ShownTip(statusTip));
}

QTEST_MAIN(OutsideTextTest)
#include "test_outside_text.moc"
