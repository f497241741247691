// Rellenar con la etiqueta ID3v2: the boxes of a file that has only an ID3v2 tag (or one beside
// its trailer) filled from that tag, tinted and explained, and written only by Guardar Tag.
#include "tag/genres.h"
#include "tests/support/id3v2_bytes.h"
#include "tests/support/shown_text.h"
#include "ui_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <zlib.h>

namespace fs = std::filesystem;
using Bytes = std::string;

namespace {

// A text frame's body in ID3v2's encodings.
Bytes Latin1(const QString& text) {
    // A char plus a std::string prepends that one byte, so the zero stays as encoding 0. A "\0"
    // literal in its place would count as an empty string and the encoding byte would be lost.
    return '\0' + text.toLatin1().toStdString();
}
Bytes Utf16(const QString& text) {
    // Encoding 1, then the byte order mark FF FE for little-endian. None of the three bytes is
    // zero, so the literal is copied whole.
    Bytes body = "\x01\xff\xfe";
    for (const QChar c : text) {
        // The low byte goes first to agree with the mark above: Ñ, U+00D1, becomes D1 00.
        body += static_cast<char>(c.unicode() & 0xFF);
        body += static_cast<char>(c.unicode() >> 8);
    }
    return body;
}
Bytes Utf8(const QString& text) {
    return '\x03' + text.toUtf8().toStdString();
}
// A comment frame's body: encoding, language, an empty description, the text (Latin-1).
Bytes Comment(const QString& text) {
    // The length is given because the literal starts with a zero byte and would otherwise end
    // there. The five bytes are the encoding 0, "spa" and the zero that closes the empty
    // description.
    return Bytes("\0spa\0", 5) + text.toLatin1().toStdString();
}
// Packs a frame body with zlib and puts its unpacked size in front, as a compressed v2.3 frame has
// it. For Latin1("Comprimido") that size is 11, the encoding byte and ten letters.
Bytes Compressed(const Bytes& data) {
    uLongf size = compressBound(data.size());
    Bytes out(size, '\0');
    // `size` goes in as the room in `out`, the worst case from compressBound, and comes back as
    // the length really written, to which `out` is then cut.
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
             data.size());
    out.resize(size);
    return test::SizeBytes(data.size(), 4, 8) + out;
}

// An untinted control takes its Base colour from its parent's palette, so a difference between the
// two shows that the control itself was tinted.
bool MarkedChanged(const QWidget* control) {
    return control->palette().color(QPalette::Base) !=
           control->parentWidget()->palette().color(QPalette::Base);
}

// One repeated byte can spell neither "ID3" nor "TAG", so the only tags in a file are those a test
// adds. It is also longer than the 128 bytes of a trailer.
const Bytes Audio(3000, '\x55');

} // namespace

// Lets a std::string travel through addColumn and QFETCH. It has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Bytes)

class Id3v2FillTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void fillsTheBoxes_data();
    void fillsTheBoxes();
    void offeredOnlyForAnId3v2Tag();

private:
    fs::path File(const char* name) const { return fs::path(home.path().toStdString()) / name; }
    QTemporaryDir home;
};

void Id3v2FillTest::initTestCase() {
    QVERIFY(home.isValid());
    // Set before any Harness exists, because the window opens on the HOME folder and ClickFile
    // looks for the files there.
    qputenv("HOME", QFile::encodeName(home.path()));
}

void Id3v2FillTest::cleanup() {
    // Qt Test calls this after every data row too, so each row starts with an empty folder. Only
    // the contents go; the folder itself must last until the object is destroyed.
    for (const auto& entry : fs::directory_iterator(home.path().toStdString()))
        fs::remove_all(entry.path());
}

void Id3v2FillTest::fillsTheBoxes_data() {
    QTest::addColumn<Bytes>("tag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("genre");     // the list's entry after the fill; empty: none picked
    QTest::addColumn<QString>("titleNote"); // what the title's hint says a save keeps, if not all
    QTest::addColumn<QString>("genreNote"); // part of the genre's hint
    // The last byte is 0 in every row and is replaced in fillsTheBoxes, once the picked entry is
    // known.
    QTest::addColumn<Bytes>("saved");       // the trailer Guardar Tag then writes, but for the genre byte

    using test::Id3v2Frame;
    using test::Id3v2Tag;
    const QString from3 = QStringLiteral("Rellenado con la etiqueta ID3v2.3");
    QTest::newRow("v2.2") << Id3v2Tag(2, Id3v2Frame(2, "TT2", Latin1("Canción")) +
                                             Id3v2Frame(2, "TP1", Latin1("Grupo")) +
                                             Id3v2Frame(2, "TYE", Latin1("1987")) +
                                             Id3v2Frame(2, "COM", Comment("Nota")) +
                                             Id3v2Frame(2, "TCO", Latin1("(17)")))
                          << "Canción"
                          << "Grupo"
                          << "1987"
                          << "Nota"
                          << "Rock" << QString() << "Rellenado con la etiqueta ID3v2.2"
                          << test::Trailer("Canci\xf3n", "Grupo", "", "1987", "Nota", 0);
    QTest::newRow("v2.3 Latin-1, genre (13)")
        << Id3v2Tag(3, Id3v2Frame(3, "TIT2", Latin1("Año nuevo")) + Id3v2Frame(3, "TYER", Latin1("2001")) +
                           Id3v2Frame(3, "TCON", Latin1("(13)")))
        << "Año nuevo" << QString() << "2001" << QString() << "Pop" << QString() << from3
        << test::Trailer("A\xf1o nuevo", "", "", "2001", "", 0);
    // The box takes all 40 characters and only the save cuts them to the title field's 30. The
    // artist's literal is split after \xd1 because the following "a" is a hex digit and would be
    // read as part of the escape.
    QTest::newRow("v2.3 UTF-16 with BOM, 40 characters")
        << Id3v2Tag(3, Id3v2Frame(3, "TIT2", Utf16(QString(40, 'x'))) + Id3v2Frame(3, "TPE1", Utf16("Ñandú")))
        << QString(40, 'x') << "Ñandú" << QString() << QString() << QString()
        << "Se guardarán 30 de 40 caracteres" << QString()
        << test::Trailer(Bytes(30, 'x'),
                         "\xd1"
                         "and\xfa",
                         "", "", "", 0);
    // The year is the first four characters of the TDRC date. The box shows Ω as it is; the "?"
    // appears only in the saved trailer, and the hint announces it.
    QTest::newRow("v2.4 UTF-8, TDRC, genre by name, outside the code page")
        << Id3v2Tag(4, Id3v2Frame(4, "TIT2", Utf8("Ωmega")) + Id3v2Frame(4, "TDRC", Utf8("1999-05-01")) +
                           Id3v2Frame(4, "TCON", Utf8("Pop")))
        << "Ωmega" << QString() << "1999" << QString() << "Pop"
        << "«\u2068Ω\u2069» no cabe en la etiqueta y se guardará como «?»"
        << "Rellenado con la etiqueta ID3v2.4" << test::Trailer("?mega", "", "", "1999", "", 0);
    // With no matching entry the list stays unpicked and untinted, and its hint alone tells the
    // user which genre the tag names.
    QTest::newRow("a genre the list lacks")
        << Id3v2Tag(3, Id3v2Frame(3, "TIT2", Latin1("Himno")) + Id3v2Frame(3, "TCON", Latin1("Gospel")))
        << "Himno" << QString() << QString() << QString() << QString() << QString()
        << "nombra el género «\u2068Gospel\u2069», que esta lista no tiene"
        << test::Trailer("Himno", "", "", "", "", 0);
    // 0x0080 is the v2.3 frame flag for compression; without it the packed bytes would be taken
    // for text.
    QTest::newRow("v2.3 compressed title")
        << Id3v2Tag(3, Id3v2Frame(3, "TIT2", Compressed(Latin1("Comprimido")), 0x0080)) << "Comprimido"
        << QString() << QString() << QString() << QString() << QString() << QString()
        << test::Trailer("Comprimido", "", "", "", "", 0);
}

void Id3v2FillTest::fillsTheBoxes() {
    QFETCH(Bytes, tag);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, year);
    QFETCH(QString, comment);
    QFETCH(QString, genre);
    QFETCH(QString, titleNote);
    QFETCH(QString, genreNote);
    QFETCH(Bytes, saved);
    const fs::path path = File("tema.mp3");
    test::WriteBytes(path, tag + Audio);

    test::Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    QVERIFY(test::ClickFile(files, QStringLiteral("tema.mp3")));
    // The load stays as it is: no trailer, empty boxes.
    QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral("No tag"));
    auto* titleBox = h.Find<QLineEdit>("txtTitle");
    QCOMPARE(titleBox->text(), QString());

    auto* fill = h.Find<QAction>("MnuFillFromId3v2");
    QVERIFY(fill && fill->isEnabled());
    fill->trigger();
    const struct {
        const char* name;
        QString expected;
    } boxes[] = {{"txtTitle", title}, {"txtArtist", artist}, {"txtYear", year}, {"txtComment", comment}};
    for (const auto& box : boxes) {
        const QLineEdit* edit = h.Find<QLineEdit>(box.name);
        QCOMPARE(edit->text(), box.expected);
        // The tint must appear exactly where the tag gave a value: in the v2.2 row all four boxes
        // have it, in the Gospel row only the title.
        QCOMPARE(MarkedChanged(edit), !box.expected.isEmpty());
        if (!box.expected.isEmpty())
            QVERIFY2(test::ShownTip(edit->toolTip())
                         .startsWith(QStringLiteral("Rellenado con la etiqueta ID3v2.")),
                     qPrintable(edit->toolTip()));
    }
    const QString titleTip = test::ShownTip(titleBox->toolTip());
    if (!titleNote.isEmpty())
        QVERIFY2(titleTip.contains(titleNote), qPrintable(titleTip));
    auto* genres = h.Find<QComboBox>("Combo1");
    QCOMPARE(genres->currentText(), genre);
    QCOMPARE(MarkedChanged(genres), !genre.isEmpty());
    QVERIFY2(test::ShownTip(genres->toolTip()).contains(genreNote), qPrintable(genres->toolTip()));

    // Nothing is written before Guardar Tag; then the trailer, and nothing of the ID3v2 tag.
    QCOMPARE(test::ReadBytes(path), tag + Audio);
    QVERIFY(test::ClickSave(h));
    QVERIFY(h.dialogs->shown.empty());
    // The genre byte is the program's own code for the entry picked (the list is sorted by name).
    saved.back() = static_cast<char>(tag::GenreCodeFor(genres->findText(genre)));
    // The tag and the audio must come back byte for byte, with the trailer added at the end.
    QCOMPARE(test::ReadBytes(path), tag + Audio + saved);
    QVERIFY(!MarkedChanged(titleBox));
}

void Id3v2FillTest::offeredOnlyForAnId3v2Tag() {
    test::WriteBytes(File("v1.mp3"), Audio + test::Trailer("Solo v1", "", "", "", "", 0));
    test::WriteBytes(File("v2.mp3"), test::Id3v2TitleTag(Latin1("Dos")) + Audio);
    test::Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    auto* fill = h.Find<QAction>("MnuFillFromId3v2");
    QVERIFY(!fill->isEnabled()); // nothing chosen yet
    QVERIFY(test::ClickFile(files, QStringLiteral("v2.mp3")));
    QVERIFY(fill->isEnabled());
    // Going from v2.mp3 back to a file with only a trailer proves that the action is switched off
    // again, not just on.
    QVERIFY(test::ClickFile(files, QStringLiteral("v1.mp3")));
    QVERIFY(!fill->isEnabled());
    fill->trigger(); // a stray trigger changes nothing
    QCOMPARE(h.Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Solo v1"));
}

// The class with Q_OBJECT lives in this source file, so its moc output is included below, after
// the declaration.
QTEST_MAIN(Id3v2FillTest)
#include "test_id3v2_fill.moc"
