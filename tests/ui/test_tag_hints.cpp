#include "tests/support/id3v2_bytes.h"
#include "tests/support/shown_text.h"
#include "ui/browser/file_list.h"
#include "ui/tag_panel/chosen_file.h"
#include "ui_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <map>

#include <sys/stat.h>

namespace fs = std::filesystem;
using test::Harness;
using test::Trailer;

namespace {

// The warning sign a box shows when its text will not be stored as typed.
const QAction* WarningSign(const QLineEdit* box) {
    const QList<QAction*> actions = box->actions();
    return actions.size() == 1 ? actions.front() : nullptr;
}

// A missing sign and a hidden one both give false. That is why notStoredAsTyped also asks for the
// sign itself, which stays in the box when there is nothing to warn about.
bool ShowsWarning(const QLineEdit* box) {
    const QAction* sign = WarningSign(box);
    return sign && sign->isVisible();
}

// A box marked as changed is tinted away from the panel's own base colour.
bool MarkedChanged(const QWidget* control) {
    return control->palette().color(QPalette::Base) !=
           control->parentWidget()->palette().color(QPalette::Base);
}

// How blue the control is drawn, on average: the change tint comes from the palette's highlight.
double Blueness(QWidget* control) {
    const QImage image = control->grab().toImage();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Grey, black and white pixels have equal red and blue and add nothing, so text and
            // frame hardly move the average. A pixel with red 200 and blue 230 adds 30.
            sum += pixel.blue() - pixel.red();
        }
    return sum / (image.width() * image.height());
}

// An ID3v2.3 tag with one title frame in ISO-8859-1.
std::string Id3v2Tag(const std::string& title) {
    // The leading NUL is the frame's encoding byte, which stands for ISO-8859-1. It is a char
    // because the string literal "\0" would add nothing.
    return test::Id3v2TitleTag('\0' + title);
}

} // namespace

class TagHintsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void notStoredAsTyped_data();
    void notStoredAsTyped();
    void changedSinceLoad();
    void genrePickedFromTheKeyboard();
    void commentTrack();
    void standardGenre_data();
    void standardGenre();
    void id3v2AtTheStart();

private:
    std::string File(const std::string& name) const { return home.path().toStdString() + "/" + name; }
    static QLineEdit* Box(const Harness& h, const char* name) { return h.Find<QLineEdit>(name); }
    static void Save(const Harness& h) { QVERIFY(test::ClickSave(h)); }
    QTemporaryDir home;
};

void TagHintsTest::initTestCase() {
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
}

void TagHintsTest::cleanup() {
    for (const auto& entry : fs::directory_iterator(home.path().toStdString()))
        fs::remove_all(entry.path());
}

void TagHintsTest::notStoredAsTyped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QByteArray>("stored"); // the field's bytes on disk after a save, blanks left out
    // 26 small letters and 19 capitals make 45 different characters, so the 30 stored ones can
    // only be the first: a to z, then ABCD.
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS");
    QTest::newRow("45 characters") << "txtTitle" << alphabet << "Se guardarán 30 de 45 caracteres"
                                   << alphabet.left(30).toLatin1();
    QTest::newRow("a Greek letter") << "txtTitle"
                                    << "Ωmega"
                                    << "«\u2068Ω\u2069» no cabe en la etiqueta y se guardará como «?»"
                                    << QByteArray("?mega");
    // Four characters do not fit, α twice, β and γ. The hint names each different one once, in
    // order of appearance, while all four become question marks on disk.
    QTest::newRow("three Greek letters")
        << "txtAlbum"
        << "αβγ α"
        << "«\u2068α\u2069», «\u2068β\u2069», «\u2068γ\u2069» no caben en la etiqueta y se guardarán como «?»"
        << QByteArray("??? ?");
    // The Ω is the 31st character, so the cut drops it before its encoding matters, and the hint
    // speaks of the length alone.
    QTest::newRow("Greek beyond the width only") << "txtArtist" << QString(30, 'x') + "Ω"
                                                 << "Se guardarán 30 de 31 caracteres" << QByteArray(30, 'x');
    // The note is one character but two UTF-16 units, so counting units would announce 32. The
    // first 30 characters are the 29 x and the note, which becomes a single question mark; the b
    // is cut.
    QTest::newRow("a character outside the BMP counts once")
        << "txtComment" << QString(29, 'x') + QString::fromUcs4(U"\U0001F3B5b")
        << "Se guardarán 30 de 31 caracteres\n«\u2068🎵\u2069» no cabe en la etiqueta y se guardará como «?»"
        << QByteArray(29, 'x') + "?";
    QTest::newRow("five-digit year") << "txtYear"
                                     << "19999"
                                     << "Se guardarán 4 de 5 caracteres" << QByteArray("1999");
    // The euro sign is 0x80 in windows-1252 and absent from ISO-8859-1, so this row tells the two
    // encodings apart.
    QTest::newRow("the code page's own characters")
        << "txtTitle"
        << "Canción € «ñ»" << QString() << QByteArray("Canci\xf3n \x80 \xab\xf1\xbb");
    QTest::newRow("a question mark as typed") << "txtTitle"
                                              << "¿Qué?" << QString() << QByteArray("\xbfQu\xe9?");
}

void TagHintsTest::notStoredAsTyped() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    QFETCH(QByteArray, stored);
    test::WriteBytes(File("t.mp3"), Trailer("", "", "", "", "", 0));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("t.mp3")));
    QLineEdit* edit = Box(h, field.toLatin1().constData());
    edit->setText(typed);

    QCOMPARE(ShowsWarning(edit), !hint.isEmpty());
    QVERIFY(WarningSign(edit));
    if (!hint.isEmpty())
        QCOMPARE(WarningSign(edit)->toolTip(), hint);
    QVERIFY(test::ShownTip(edit->toolTip()).startsWith(hint));
    QVERIFY(edit->accessibleDescription().startsWith(hint));

    // The hint says what the save then writes.
    Save(h);
    QVERIFY(h.dialogs->shown.empty());
    const std::string trailer = test::ReadBytes(File("t.mp3"));
    const std::map<QString, std::pair<int, int>> fields = {
        {"txtTitle", {3, 30}}, {"txtArtist", {33, 30}},  {"txtAlbum", {63, 30}},
        {"txtYear", {93, 4}},  {"txtComment", {97, 30}},
    };
    const auto [at, width] = fields.at(field);
    QCOMPARE(QByteArray::fromStdString(trailer.substr(at, width)), stored.leftJustified(width, ' '));
}

void TagHintsTest::changedSinceLoad() {
    test::WriteBytes(File("c.mp3"), Trailer("Uno", "Dos", "", "", "", 3));
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    auto* title = Box(h, "txtTitle");
    auto* genre = h.Find<QComboBox>("Combo1");
    QVERIFY(test::ClickFile(files, QStringLiteral("c.mp3")));
    QVERIFY(!MarkedChanged(title));
    QCOMPARE(test::ShownTip(title->toolTip()), QString());

    title->setText(QStringLiteral("Uno bis"));
    QVERIFY(MarkedChanged(title));
    QCOMPARE(test::ShownTip(title->toolTip()),
             QStringLiteral("Cambiado: el archivo tiene «\u2068Uno\u2069»"));
    // A change that is stored as typed shows no warning: the two cues are apart.
    QVERIFY(!ShowsWarning(title));
    QVERIFY(!MarkedChanged(Box(h, "txtArtist")));
    // The tint comes from the palette's highlight, blended into the base.
    const QColor base = title->parentWidget()->palette().color(QPalette::Base);
    const QColor highlight = title->parentWidget()->palette().color(QPalette::Highlight);
    const QColor tint = title->palette().color(QPalette::Base);
    QVERIFY(std::abs(tint.blueF() - base.blueF()) < std::abs(highlight.blueF() - base.blueF()) ||
            std::abs(tint.redF() - base.redF()) < std::abs(highlight.redF() - base.redF()));
    title->setText(QStringLiteral("Uno"));
    QVERIFY(!MarkedChanged(title));

    genre->setCurrentIndex(genre->findText(QStringLiteral("Rock")));
    QVERIFY(MarkedChanged(genre));
    QCOMPARE(test::ShownTip(genre->toolTip()),
             QStringLiteral("Cambiado: el archivo tiene «\u2068Blues\u2069»"));

    // Loading the file again drops the edits and the marks.
    title->setText(QStringLiteral("Otro"));
    QVERIFY(test::ClickFile(files, QStringLiteral("c.mp3")));
    QCOMPARE(title->text(), QStringLiteral("Uno"));
    QVERIFY(!MarkedChanged(title));
    QVERIFY(!MarkedChanged(genre));

    // A save makes the boxes agree with the file: no mark, yet a cut text still says it is cut.
    title->setText(QString(35, 'z'));
    QVERIFY(MarkedChanged(title));
    Save(h);
    QVERIFY(h.dialogs->shown.empty());
    QVERIFY(!MarkedChanged(title));
    QCOMPARE(test::ShownTip(title->toolTip()), QStringLiteral("Se guardarán 30 de 35 caracteres"));

    // A file without a tag starts from empty boxes.
    test::WriteBytes(File("d.mp3"), "sin etiqueta");
    QTRY_VERIFY(test::ClickFile(files, QStringLiteral("d.mp3")));
    title->setText(QStringLiteral("Nuevo"));
    QCOMPARE(test::ShownTip(title->toolTip()), QStringLiteral("Cambiado: en el archivo está vacío"));
}

// A genre picked with the keys is the user's pick like one picked with the pointer: marked while
// it differs from the file, unmarked when the file's own genre comes back, and what a save writes.
void TagHintsTest::genrePickedFromTheKeyboard() {
    test::WriteBytes(File("g.mp3"), Trailer("G", "", "", "", "", 3)); // Blues
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("g.mp3")));
    auto* genre = h.Find<QComboBox>("Combo1");
    genre->setFocus(Qt::TabFocusReason);
    const double unmarked = Blueness(genre);
    QVERIFY(!MarkedChanged(genre));

    QTest::keyClick(genre, Qt::Key_R); // type-ahead: the first genre with an R
    QCOMPARE(genre->currentText(), QStringLiteral("R&b"));
    QVERIFY(MarkedChanged(genre));
    QVERIFY2(Blueness(genre) > unmarked + 2, qPrintable(QString::number(Blueness(genre) - unmarked)));
    QVERIFY(!genre->toolTip().isEmpty());

    QTest::keyClick(genre, Qt::Key_Home);
    QCOMPARE(genre->currentText(), QStringLiteral("Alternative"));
    QVERIFY(MarkedChanged(genre));
    QTest::keyClick(genre, Qt::Key_Down);
    QTest::keyClick(genre, Qt::Key_Down); // back to the file's genre with the arrows
    QCOMPARE(genre->currentText(), QStringLiteral("Blues"));
    QVERIFY(!MarkedChanged(genre));
    QCOMPARE(Blueness(genre), unmarked);
    QCOMPARE(genre->toolTip(), QString());

    QTest::keyClick(genre, Qt::Key_Down);
    QVERIFY(MarkedChanged(genre));
    const QString picked = genre->currentText();
    Save(h);
    QVERIFY(h.dialogs->shown.empty());
    QCOMPARE(int(static_cast<unsigned char>(test::ReadBytes(File("g.mp3")).back())),
             genre->currentIndex() + 1);
    QCOMPARE(genre->currentText(), picked);
    QVERIFY(!MarkedChanged(genre)); // the file now holds it
}

void TagHintsTest::commentTrack() {
    // As ID3v1.1 writers leave it: NUL padding, then the track in the comment's last byte.
    std::string v11 = Trailer("Pista", "", "", "", "nota", 0, '\0');
    v11[97 + 29] = '\x07';
    test::WriteBytes(File("v11.mp3"), v11);
    test::WriteBytes(File("v10.mp3"), Trailer("Sin pista", "", "", "", "nota", 0));
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    auto* comment = Box(h, "txtComment");

    QVERIFY(test::ClickFile(files, QStringLiteral("v10.mp3")));
    QCOMPARE(test::ShownTip(comment->toolTip()), QString());

    QVERIFY(test::ClickFile(files, QStringLiteral("v11.mp3")));
    QCOMPARE(comment->text(), QStringLiteral("nota"));
    const QString kept = QStringLiteral(
        "Pista 7 (ID3v1.1): se conserva al guardar mientras el comentario no pase de 28 caracteres");
    QCOMPARE(test::ShownTip(comment->toolTip()), kept);
    QVERIFY(!ShowsWarning(comment));
    comment->setText(QString(28, 'c'));
    QVERIFY(test::ShownTip(comment->toolTip()).startsWith(kept));
    QVERIFY(!ShowsWarning(comment));

    comment->setText(QString(29, 'c'));
    const QString lost = QStringLiteral(
        "Pista 7 (ID3v1.1): se perderá al guardar, porque el comentario pasa de 28 caracteres");
    QVERIFY(test::ShownTip(comment->toolTip()).startsWith(lost));
    QVERIFY(ShowsWarning(comment));
    QCOMPARE(WarningSign(comment)->toolTip(), lost);

    // Saved so, the track is gone from the file and from the tooltip.
    Save(h);
    QVERIFY(h.dialogs->shown.empty());
    QCOMPARE(test::ReadBytes(File("v11.mp3")).substr(97, 30), std::string(29, 'c') + ' ');
    QCOMPARE(test::ShownTip(comment->toolTip()), QString());
}

void TagHintsTest::standardGenre_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("hint");
    QTest::newRow("17: Jazz here, Rock elsewhere")
        << 17
        << "Otros reproductores, con la numeración estándar de ID3v1, muestran el 17 como «\u2068Rock\u2069»";
    QTest::newRow("80: beyond this program's list")
        << 80
        << "Otros reproductores, con la numeración estándar de ID3v1, muestran el 80 como «\u2068Folk\u2069»";
    QTest::newRow("255: none") << 255
                               << "Otros reproductores, con la numeración estándar de ID3v1, muestran el 255 "
                                  "como «\u2068sin género\u2069»";
    QTest::newRow("250: no genre there")
        << 250
        << "En la numeración estándar de ID3v1, que usan otros reproductores, el 250 no es ningún género";
}

void TagHintsTest::standardGenre() {
    QFETCH(int, byte);
    QFETCH(QString, hint);
    test::WriteBytes(File("g.mp3"), Trailer("G", "", "", "", "", static_cast<unsigned char>(byte)));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("g.mp3")));
    auto* code = Box(h, "txtGenreCode");
    QCOMPARE(code->text(), QString::number(byte));
    // The standard names come with TagLib's module, which is loaded off the window's thread.
    QTRY_COMPARE(test::ShownTip(code->toolTip()), hint);
    // The box is not saved: it gets no warning sign and no change mark.
    code->setText(QStringLiteral("x"));
    QCOMPARE(test::ShownTip(code->toolTip()), QString());
    QVERIFY(!MarkedChanged(code));
}

void TagHintsTest::id3v2AtTheStart() {
    const std::string audio(2000, '\x55');
    test::WriteBytes(File("v2.mp3"),
                     Id3v2Tag("Otro t\xedtulo") + audio + Trailer("Mi t\xedtulo", "", "", "", "", 0));
    test::WriteBytes(File("v1.mp3"), audio + Trailer("Solo v1", "", "", "", "", 0));
    test::WriteBytes(File("roto.mp3"), "ID3\x03" + std::string(2, '\0') + "\x7f\x7f\x7f\x7f" + "basura");
    // 5 GiB with holes, beginning with a tag that claims the largest size the header can hold.
    const std::string huge = File("enorme.mp3");
    test::WriteBytes(huge, "ID3\x04" + std::string(2, '\0') + "\x7f\x7f\x7f\x7f");
    fs::resize_file(huge, 5ull << 30);
    QCOMPARE(::mkfifo(File("tubo.mp3").c_str(), 0644), 0);

    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    auto* status = h.Find<QLabel>("Label8");
    const QString players =
        QStringLiteral("\nLa mayoría de los reproductores muestran esa etiqueta en lugar de esta, "
                       "así que lo que se cambie aquí no es lo que ellos mostrarán.");
    const struct {
        QString name, notice;
    } cases[] = {
        {"v2.mp3", "Este archivo también tiene una etiqueta ID3v2.3 al principio, con el título «\u2068Otro "
                   "título\u2069»." +
                       players},
        {"v1.mp3", QString()},
        {"roto.mp3", "Este archivo también tiene una etiqueta ID3v2.3 al principio." + players},
        {"enorme.mp3", "Este archivo también tiene una etiqueta ID3v2.4 al principio." + players},
    };
    for (const auto& c : cases) {
        QVERIFY(test::ClickFile(files, c.name));
        QCOMPARE(test::ShownTip(status->toolTip()), c.notice);
        const int row = test::ListedNames(files).indexOf(c.name);
        QCOMPARE(test::ShownTip(files->model()->index(row, 0).data(Qt::ToolTipRole).toString()), c.notice);
    }
    QVERIFY(test::ClickFile(files, QStringLiteral("v2.mp3")));
    QCOMPARE(Box(h, "txtTitle")->text(), QStringLiteral("Mi título"));
    // Only a regular file is read: a FIFO (not even listed) answers at once.
    for (const char* name : {"tubo.mp3", "falta.mp3"}) {
        const ui::ChosenFile read = ui::ReadChosenFile(File(name));
        QVERIFY(!read.identity && !read.trailer && !read.id3v2);
    }
}

QTEST_MAIN(TagHintsTest)
#include "test_tag_hints.moc"
