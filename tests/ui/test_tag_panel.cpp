/*
 * Drives the tag panel through clicks, keys and the save button, with real files in a temporary
 * home folder, and checks the boxes, the dialogs and the bytes left on disk. A saving test writes
 * its files, builds a Harness, clicks a row, changes boxes, saves, then compares the file byte for
 * byte. The folder is shared by the whole run, so it is emptied after each test, and HOME must
 * point at it before the first window is built. The files go in before the Harness, as the tests
 * click their rows without waiting for the list to catch up.
 */
#include "ui_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <csignal>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using test::Harness;
using test::Trailer;

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. `cleanup` runs after each row too, so a row can't see the files of the one before it.
class TagPanelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void loadsTaggedFile();
    void pickingAFileOpensItOnce();
    void untaggedFileLeavesNothingOfThePrevious();
    void nulPaddedFields();
    void loadShowsFieldsFromTheirStart();
    void keyboardMoveLoads();
    void genreCodes_data();
    void genreCodes();
    void longTitleSavedAndReloaded();
    void saveAppendsToUntaggedFile();
    void saveRefusedWhilePlayerOpen();
    void saveFailures_data();
    void saveFailures();
    void saveRefusedIntoAnotherFile_data();
    void saveRefusedIntoAnotherFile();
    void chosenFileDeletedWhileShown_data();
    void chosenFileDeletedWhileShown();
    void nameThatIsNotUtf8();
    void genreByteKeptUntilPicked_data();
    void genreByteKeptUntilPicked();
    void trackNumberSurvivesSave();
    void saveRefusedWhileAnotherProgramWrites();

private:
    // Joined as raw bytes in a std::string, so a name that is not UTF-8 reaches the disk as
    // written.
    std::string File(const std::string& name) const { return home.path().toStdString() + "/" + name; }
    static QString Text(const Harness& h, const char* box) { return h.Find<QLineEdit>(box)->text(); }
    // Picks a genre as a user does, moving through the focused list with the keyboard; what the list
    // then shows.
    static QString Pick(const Harness& h, const QString& genre) {
        // Home goes to the first entry and each Down moves on by one, so an entry at index 2 takes
        // two presses. A genre missing from the list gives -1: no Down is sent, the first entry
        // stays, and the caller's comparison with the wanted name fails.
        auto* genres = h.Find<QComboBox>("Combo1");
        genres->setFocus(Qt::TabFocusReason);
        QTest::keyClick(genres, Qt::Key_Home);
        for (int i = genres->findText(genre); i > 0; --i)
            QTest::keyClick(genres, Qt::Key_Down);
        return genres->currentText();
    }
    // A failed check returns from Save alone and the calling test runs on, so a lowered limit or
    // an open descriptor held around the save is still undone.
    static void Save(const Harness& h) { QVERIFY(test::ClickSave(h)); }
    // Deleted with its contents when the test object goes.
    QTemporaryDir home;
};

// Stands for the sound data and contains no "TAG". An ID3v1 trailer is the last 128 bytes of a
// file, so in Audio + Trailer(...) it starts at offset 1000 and the file has 1128 bytes.
const std::string Audio(1000, '\x55');

// How often the file at `path` is opened while `act` runs, by anyone, as inotify sees it.
int OpensDuring(const fs::path& path, const std::function<void()>& act) {
    // Non-blocking, so that the read loop below ends with an error once the queue is empty instead
    // of waiting for more events.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The callers expect 1 or 0, so -1 fails their comparison when the watch can't be set up.
    if (watch < 0 || ::inotify_add_watch(watch, path.c_str(), IN_OPEN) < 0)
        return -1;
    // The watch is already in place here, so what `act` opens is seen and what the test opened
    // earlier is not.
    act();
    int opens = 0;
    // Events are read in place through an inotify_event pointer, so the buffer needs that type's
    // alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            opens += (event->mask & IN_OPEN) != 0;
            // One read can return several events. `len` is the size of the name that may follow
            // the fixed part, so the next event starts after both.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    return opens;
}

void TagPanelTest::initTestCase() {
    QVERIFY(home.isValid());
    // Must come before any Harness: the tests never change folder and count on the window starting
    // in this one.
    qputenv("HOME", QFile::encodeName(home.path()));
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. When it is
    // ignored the write fails with EFBIG, and saveFailures can check how that is reported.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TagPanelTest::cleanup() {
    // Only the contents are removed: the folder itself has to last for the whole run, as HOME
    // still names it.
    for (const auto& entry : fs::directory_iterator(home.path().toStdString()))
        fs::remove_all(entry.path());
}

void TagPanelTest::loadsTaggedFile() {
    // The bytes are Latin-1: \xf3 is ó and \xc1 is Á, so the boxes match only if the load decodes
    // them. The two blanks inside the title and the two that start the comment must stay; just the
    // padding at a field's end is dropped.
    test::WriteBytes(File("tema.mp3"),
                     Audio + Trailer("Canci\xf3n  con blancos", "Artista", "\xc1lbum", "99", "  nota", 3));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("tema.mp3")));
    QCOMPARE(h.window->State().CurrentPath.native(), File("tema.mp3"));
    QCOMPARE(h.Find<ui::FileList>("File1")->property("fileName").toString(), QStringLiteral("tema.mp3"));
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Canción  con blancos"));
    QCOMPARE(Text(h, "txtArtist"), QStringLiteral("Artista"));
    QCOMPARE(Text(h, "txtAlbum"), QStringLiteral("Álbum"));
    QCOMPARE(Text(h, "txtYear"), QStringLiteral("99"));
    QCOMPARE(Text(h, "txtComment"), QStringLiteral("  nota"));
    QCOMPARE(Text(h, "txtGenreCode"), QStringLiteral("3"));
    QCOMPARE(h.Find<QComboBox>("Combo1")->currentText(), QStringLiteral("Blues"));
    QCOMPARE(h.Find<QLabel>("Label8")->text(), QString());
    QVERIFY(h.dialogs->shown.empty());
}

void TagPanelTest::pickingAFileOpensItOnce() {
    // With an ID3v2 tag, so that its notice is read too.
    const fs::path song = File("una.mp3");
    // An ID3v2 header has 10 bytes: "ID3", version 3, revision 0, flags 0, and a size in four
    // bytes of seven bits each. Here the size is 0, 0, 0, 0x10, that is 16, which matches the 16
    // zero bytes that follow it.
    test::WriteBytes(song, std::string("ID3\x03") + std::string(5, '\0') + "\x10" + std::string(16, '\0') +
                               Audio + Trailer("Una"));
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    QCOMPARE(OpensDuring(song, [&] { QVERIFY(test::ClickFile(files, QStringLiteral("una.mp3"))); }), 1);
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Una"));
    QVERIFY(!h.Find<QLabel>("Label8")->toolTip().isEmpty());
    // The row's hint is what that read found.
    const auto hint = [&] {
        return files->model()->index(0, 0).data(Qt::ToolTipRole).toString();
    };
    // Asking for the hint after the click must not go back to the disk.
    QCOMPARE(OpensDuring(song, [&] { QVERIFY(!hint().isEmpty()); }), 0);
}

void TagPanelTest::untaggedFileLeavesNothingOfThePrevious() {
    // Each field has a value, so a box that the next load failed to clear would show it.
    test::WriteBytes(File("a.mp3"), Audio + Trailer("Uno", "Dos", "Tres", "2001", "Cuatro", 7));
    test::WriteBytes(File("b.mp3"), Audio);
    // Begins with a trailer's mark but has only 9 bytes, fewer than the 128 of a trailer, so it
    // counts as untagged.
    test::WriteBytes(File("c.mp3"), "TAG corto");
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    // a.mp3 is loaded again in each round: by the time c.mp3 is tried, b.mp3 has already emptied
    // the boxes.
    for (const QString& untagged : {QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}) {
        QVERIFY(test::ClickFile(files, QStringLiteral("a.mp3")));
        QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Uno"));
        QVERIFY(test::ClickFile(files, untagged));
        for (const char* box : {"txtTitle", "txtArtist", "txtAlbum", "txtYear", "txtComment", "txtGenreCode"})
            QVERIFY2(Text(h, box).isEmpty(), box);
        QCOMPARE(h.Find<QComboBox>("Combo1")->currentIndex(), -1);
        QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral("No tag"));
    }
    QVERIFY(h.dialogs->shown.empty());
}

void TagPanelTest::nulPaddedFields() {
    // The length 3 is given because a plain literal would end at its NUL. The "b" behind that NUL
    // is not shown, yet it has to survive the save below.
    test::WriteBytes(File("nul.mp3"), Trailer("Hola", std::string_view("a\0b", 3), "", "", "fin  ", 0, '\0'));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("nul.mp3")));
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Hola"));
    QCOMPARE(Text(h, "txtArtist"), QStringLiteral("a"));
    QCOMPARE(Text(h, "txtAlbum"), QString());
    // Blanks before the first NUL are not trailing blanks of the field.
    QCOMPARE(Text(h, "txtComment"), QStringLiteral("fin  "));

    // Saved untouched, the file keeps every byte; an edited title changes the title's bytes alone.
    const std::string before = test::ReadBytes(File("nul.mp3"));
    Save(h);
    // The artist box holds only "a", so a save that rewrote each field from its box would lose the
    // "b" and fail here.
    QCOMPARE(test::ReadBytes(File("nul.mp3")), before);
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Adiós"));
    Save(h);
    // This file has no audio in front, so the title is bytes 3 to 32, right after "TAG".
    QCOMPARE(test::ReadBytes(File("nul.mp3")),
             std::string(before).replace(3, 30, test::Field("Adi\xf3s", 30)));
    QVERIFY(h.dialogs->shown.empty());
}

// A field wider than its box shows its beginning, whichever box had the focus or the cursor.
void TagPanelTest::loadShowsFieldsFromTheirStart() {
    test::WriteBytes(File("a.mp3"),
                     Trailer("Concierto para piano y orquest", "Orquesta Sinf\xf3nica de Galicia",
                             "Grabaciones completas, vol. 1", "1999", "Grabado en directo en el Palau", 5));
    test::WriteBytes(File("b.mp3"), Trailer("Otro", "", "", "", "", 0));
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    // b.mp3 is shown first, with an empty artist, so that loading a.mp3 changes the artist box
    // while it has the focus.
    QVERIFY(test::ClickFile(files, QStringLiteral("b.mp3")));
    auto* artist = h.Find<QLineEdit>("txtArtist");
    artist->setFocus();
    artist->setCursorPosition(1);
    QVERIFY(test::ClickFile(files, QStringLiteral("a.mp3")));
    QCOMPARE(artist->text(), QStringLiteral("Orquesta Sinfónica de Galicia"));
    for (const char* name : {"txtTitle", "txtArtist", "txtAlbum", "txtYear", "txtComment", "txtGenreCode"}) {
        auto* box = h.Find<QLineEdit>(name);
        QVERIFY2(box->cursorPosition() == 0, name);
        // The first character is in view: the text is not scrolled.
        const int cursorAt = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QVERIFY2(cursorAt >= 0 && cursorAt <= 8,
                 qPrintable(QStringLiteral("%1 at %2").arg(name).arg(cursorAt)));
    }
}

void TagPanelTest::keyboardMoveLoads() {
    test::WriteBytes(File("1.mp3"), Trailer("Primera", "", "", "", "", 0));
    test::WriteBytes(File("2.mp3"), Trailer("Segunda", "", "", "", "", 0));
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    // Tabbing into the list marks its first file without selecting it; Space selects it.
    files->setFocus(Qt::TabFocusReason);
    QTest::keyClick(files, Qt::Key_Space);
    QCOMPARE(files->property("fileName").toString(), QStringLiteral("1.mp3"));
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Primera"));
    // From here on the arrow keys alone select and load; no further Space is needed.
    QTest::keyClick(files, Qt::Key_Down);
    QCOMPARE(files->property("fileName").toString(), QStringLiteral("2.mp3"));
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Segunda"));
    QTest::keyClick(files, Qt::Key_Up);
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Primera"));
}

void TagPanelTest::genreCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("selected");
    QTest::newRow("0: no genre") << 0 << QString();
    QTest::newRow("3: Blues") << 3 << QStringLiteral("Blues");
    // 32 is also the ASCII code of a blank, so the byte must be read as a number and not trimmed
    // like the blanks that end a text field.
    QTest::newRow("32: the blank byte") << 32 << QStringLiteral("Trance");
    QTest::newRow("34: last") << 34 << QStringLiteral("Vocal");
    // 34 and 35 test both sides of the list's end: the first still selects an entry, the second
    // selects none.
    QTest::newRow("35: beyond the list") << 35 << QString();
    QTest::newRow("255: ID3v1's none") << 255 << QString();
}

void TagPanelTest::genreCodes() {
    QFETCH(int, code);
    QFETCH(QString, selected);
    test::WriteBytes(File("g.mp3"), Trailer("G", "", "", "", "", static_cast<unsigned char>(code)));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("g.mp3")));
    // The code box shows the byte as it is, even when the list has no entry for it.
    QCOMPARE(Text(h, "txtGenreCode"), QString::number(code));
    auto* genres = h.Find<QComboBox>("Combo1");
    QCOMPARE(genres->currentText(), selected);
    // An entry without text would also give an empty currentText, so the index is checked to show
    // that nothing is selected.
    QCOMPARE(genres->currentIndex() == -1, selected.isEmpty());

    // Nothing picked: the byte survives a save, even one the list cannot show.
    Save(h);
    const std::string saved = test::ReadBytes(File("g.mp3"));
    // Where char is signed, 255 would come out as -1 without the step through unsigned char.
    QCOMPARE(int(static_cast<unsigned char>(saved.back())), code);
}

void TagPanelTest::longTitleSavedAndReloaded() {
    test::WriteBytes(File("a.mp3"), Audio + Trailer("Viejo", "Artista", "", "1999", "", 17));
    test::WriteBytes(File("b.mp3"), Audio);
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    QVERIFY(test::ClickFile(files, QStringLiteral("a.mp3")));
    auto* title = h.Find<QLineEdit>("txtTitle");
    title->clear();
    // These 34 characters and the "s" typed after them make 35, five more than a title's 30 bytes.
    // The box takes them all; the cut shows after the reload, where the title ends in "cinco l".
    const QString typed = QStringLiteral("Un titulo de treinta y cinco letra");
    QTest::keyClicks(title, typed + QStringLiteral("s"));
    QCOMPARE(title->text().size(), 35);
    auto* year = h.Find<QLineEdit>("txtYear");
    year->clear();
    // Five characters for a field of four bytes. The "e" must not reach the comment, which starts
    // right after the year.
    QTest::keyClicks(year, QStringLiteral("abcde"));
    QCOMPARE(Pick(h, QStringLiteral("Blues")), QStringLiteral("Blues"));
    // Text put in the code box does not decide the genre: the byte saved is 3, for the Blues
    // picked in the list, not 99.
    h.Find<QLineEdit>("txtGenreCode")->setText(QStringLiteral("99"));
    Save(h);
    QVERIFY(h.dialogs->shown.empty());

    const std::string bytes = test::ReadBytes(File("a.mp3"));
    // 1128 bytes means that the old trailer was replaced, not followed by a second one.
    QCOMPARE(bytes.size(), Audio.size() + 128);
    QCOMPARE(bytes.substr(0, Audio.size()), Audio);
    // Within the trailer the year starts at 3 + 30 + 30 + 30 = 93, after the mark, title, artist
    // and album.
    QCOMPARE(bytes.substr(Audio.size() + 93, 4), std::string("abcd"));
    QCOMPARE(int(bytes.back()), 3);

    // Showing another file in between makes the boxes come from the disk again, instead of still
    // holding what was typed.
    QVERIFY(test::ClickFile(files, QStringLiteral("b.mp3")));
    QVERIFY(test::ClickFile(files, QStringLiteral("a.mp3")));
    QCOMPARE(title->text(), typed.left(30));
    QCOMPARE(Text(h, "txtArtist"), QStringLiteral("Artista"));
    QCOMPARE(Text(h, "txtYear"), QStringLiteral("abcd"));
    QCOMPARE(Text(h, "txtGenreCode"), QStringLiteral("3"));
    QCOMPARE(h.Find<QComboBox>("Combo1")->currentText(), QStringLiteral("Blues"));
}

void TagPanelTest::saveAppendsToUntaggedFile() {
    test::WriteBytes(File("nuevo.mp3"), Audio);
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    QVERIFY(test::ClickFile(files, QStringLiteral("nuevo.mp3")));
    QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral("No tag"));
    QTest::keyClicks(h.Find<QLineEdit>("txtTitle"), QStringLiteral("Nuevo"));
    h.Find<QLineEdit>("txtComment")->setText(QStringLiteral("añadido"));
    Save(h);

    // The comment's literal is split after \xf1 because a hex escape takes in every hex digit that
    // follows it, here the "a" and the "d". The genre is 0, as none was picked for a file that had
    // no trailer.
    QCOMPARE(test::ReadBytes(File("nuevo.mp3")), Audio + Trailer("Nuevo", "", "", "",
                                                                 "a\xf1"
                                                                 "adido",
                                                                 0));
    // The panel is not reloaded by a save.
    QCOMPARE(h.Find<QLabel>("Label8")->text(), QStringLiteral("No tag"));
    QVERIFY(test::ClickFile(files, QStringLiteral("nuevo.mp3")));
    QCOMPARE(h.Find<QLabel>("Label8")->text(), QString());
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Nuevo"));
    QCOMPARE(Text(h, "txtComment"), QStringLiteral("añadido"));
    QCOMPARE(Text(h, "txtGenreCode"), QStringLiteral("0"));
}

void TagPanelTest::saveRefusedWhilePlayerOpen() {
    const std::string original = Audio + Trailer("Intacto", "", "", "", "", 5);
    test::WriteBytes(File("abierto.mp3"), original);
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("abierto.mp3")));
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Cambiado"));
    // Set directly in the window's state and after the load, so that only the save meets it.
    h.window->State().PlayerOpen = true;
    Save(h);
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("MP3 Tag Error"));
    QCOMPARE(h.dialogs->shown[0].text, QStringLiteral("No puedes guardar en un archivo ya abierto."));
    QCOMPARE(test::ReadBytes(File("abierto.mp3")), original);
}

// What becomes of the file between the click and the save; for NothingSelected no row is clicked
// at all.
enum class Mishap { NothingSelected, Removed, NowAFolder, NowAFifo, TooLarge };

void TagPanelTest::saveFailures_data() {
    QTest::addColumn<Mishap>("mishap");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no file selected") << Mishap::NothingSelected << "no hay ningún archivo seleccionado";
    QTest::newRow("file removed") << Mishap::Removed << "el archivo ya no existe";
    // A folder or a FIFO under the old name is also a different file from the chosen one, but the
    // reason expected here is the more exact one, not that the file was replaced.
    QTest::newRow("now a folder") << Mishap::NowAFolder << "es una carpeta, no un archivo";
    QTest::newRow("now a FIFO") << Mishap::NowAFifo
                                << "no es un archivo normal, sino una carpeta o un dispositivo";
    QTest::newRow("over the size limit") << Mishap::TooLarge << "el archivo es demasiado grande";
}

void TagPanelTest::saveFailures() {
    QFETCH(Mishap, mishap);
    QFETCH(QString, reason);
    const std::string path = File("tema.mp3");
    test::WriteBytes(path, Audio);
    Harness h;
    QVERIFY(h.exposed);
    // The path that the dialog must name. With nothing selected it is the folder with a slash and
    // no file name.
    QString named = QString::fromStdString(path);
    if (mishap == Mishap::NothingSelected)
        named = home.path() + "/";
    else
        QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("tema.mp3")));

    rlimit oldLimit{};
    // Done after the click, so the panel has loaded an ordinary file and only the save runs into
    // the mishap.
    switch (mishap) {
    case Mishap::Removed:
        fs::remove(path);
        break;
    case Mishap::NowAFolder:
        fs::remove(path);
        fs::create_directory(path);
        break;
    case Mishap::NowAFifo:
        // A blocking open for writing waits on a FIFO until a reader comes, and none does here, so
        // the save has to give its answer without such a wait.
        fs::remove(path);
        QCOMPARE(::mkfifo(path.c_str(), 0644), 0);
        break;
    case Mishap::TooLarge: {
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        rlimit limit = oldLimit;
        // 1000 + 64 = 1064 leaves room for only half of the 128-byte trailer. The save can fail
        // with part of it written, and the file must still end up with its first 1000 bytes alone.
        limit.rlim_cur = Audio.size() + 64;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        break;
    }
    case Mishap::NothingSelected:
        break;
    }
    // For a removed file `status` gives the type not_found and does not throw, so comparing the
    // types after the save also shows that the file was not created anew.
    const auto before = fs::status(path).type();
    Save(h);
    // Lifted before the checks: a failed check leaves the test at once, and the limit holds for
    // the whole process.
    if (mishap == Mishap::TooLarge)
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &oldLimit), 0);

    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("MP3 Tag Error"));
    // U+2068 and U+2069 isolate the path, so that its writing direction can't reorder the sentence
    // around it. Both values go into one `arg` call, which leaves a "%2" inside the path as plain
    // text.
    QCOMPARE(h.dialogs->shown[0].text,
             QStringLiteral("No se pudo guardar el tag en «\u2068%1\u2069»: %2.").arg(named, reason));
    QCOMPARE(fs::status(path).type(), before);
    if (before == fs::file_type::regular)
        QCOMPARE(test::ReadBytes(path), Audio);
    // Counting the folder's entries shows that a failed save leaves no extra file behind.
    QCOMPARE(std::distance(fs::directory_iterator(home.path().toStdString()), fs::directory_iterator()),
             std::ptrdiff_t(mishap == Mishap::Removed ? 0 : 1));
}

// Another file takes the chosen one's place between the click and the save: nothing is written.
void TagPanelTest::saveRefusedIntoAnotherFile_data() {
    QTest::addColumn<bool>("throughLink"); // the song was chosen through a symbolic link
    QTest::newRow("a text file renamed over the song") << false;
    QTest::newRow("the song's link pointed at a text file") << true;
}

void TagPanelTest::saveRefusedIntoAnotherFile() {
    QFETCH(bool, throughLink);
    const std::string song = Audio + Trailer("Tema", "Artista", "", "", "", 3);
    const std::string other = "notas, sin etiqueta\n";
    const std::string songPath = throughLink ? File("musica/tema.mp3") : File("tema.mp3");
    // Needed in both rows: it holds the song that the link points at, or receives the song when it
    // is moved away.
    fs::create_directory(File("musica"));
    test::WriteBytes(songPath, song);
    test::WriteBytes(File("notas.txt"), other);
    if (throughLink)
        fs::create_symlink(songPath, File("tema.mp3"));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("tema.mp3")));
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Tema"));

    // Follows the song's bytes, which end up in the musica folder in both rows.
    std::string songNow = songPath;
    if (throughLink) {
        // The song itself is not touched; only the name that was clicked now leads to the text
        // file.
        fs::remove(File("tema.mp3"));
        fs::create_symlink(File("notas.txt"), File("tema.mp3"));
    } else {
        songNow = File("musica/tema.mp3");
        // Moved and not deleted, so its bytes can be checked later and its inode is not free for
        // the replacement to take.
        fs::rename(songPath, songNow);
        // A copy is renamed into place, so notas.txt stays for the comparison below and the song's
        // name gets the complete new file in one step.
        fs::copy_file(File("notas.txt"), File("otro.txt"));
        fs::rename(File("otro.txt"), File("tema.mp3"));
    }
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Nuevo"));
    Save(h);
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(
        h.dialogs->shown[0].text,
        QStringLiteral("No se pudo guardar el tag en «\u2068%1\u2069»: el archivo se ha sustituido por otro "
                       "desde que se eligió; elíjalo de nuevo en la lista para ver la etiqueta que tiene "
                       "ahora.")
            .arg(QString::fromStdString(File("tema.mp3"))));
    // No file may have gained or lost a byte: not the song, and not the text file that now answers
    // to its name.
    QCOMPARE(test::ReadBytes(songNow), song);
    QCOMPARE(test::ReadBytes(File("notas.txt")), other);
    if (!throughLink)
        QCOMPARE(test::ReadBytes(File("tema.mp3")), other);
}

// The list loses the chosen file: the panel says so and keeps the boxes, and a save names the file.
void TagPanelTest::chosenFileDeletedWhileShown_data() {
    QTest::addColumn<bool>("renamed"); // else deleted
    QTest::newRow("deleted") << false;
    QTest::newRow("renamed") << true;
}

void TagPanelTest::chosenFileDeletedWhileShown() {
    QFETCH(bool, renamed);
    test::WriteBytes(File("tema.mp3"), Audio + Trailer("Tema", "", "", "", "", 3));
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("tema.mp3")));
    // Typed before the file goes, so that a reload or a clearing of the boxes would be noticed.
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Escrito a mano"));
    if (renamed)
        fs::rename(File("tema.mp3"), File("tema (1).mp3"));
    else
        fs::remove(File("tema.mp3"));
    auto* status = h.Find<QLabel>("Label8");
    // News of the folder's change arrives through the event loop, so this keeps handling events
    // and comparing until the text matches or the time is up.
    QTRY_COMPARE(status->text(), QStringLiteral("El archivo ya no está"));
    QVERIFY(status->accessibleDescription().contains(
        QStringLiteral("se ha borrado o se le ha cambiado el nombre")));
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Escrito a mano"));

    // The save must fail on the name that was chosen, even in the row where the song is still
    // there under a new one.
    Save(h);
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].text,
             QStringLiteral("No se pudo guardar el tag en «\u2068%1\u2069»: el archivo ya no "
                            "existe.")
                 .arg(QString::fromStdString(File("tema.mp3"))));
    if (renamed)
        QCOMPARE(test::ReadBytes(File("tema (1).mp3")), Audio + Trailer("Tema", "", "", "", "", 3));
}

void TagPanelTest::nameThatIsNotUtf8() {
    const std::string name = "can\xe7i\xf3n.mp3"; // windows-1252 bytes, not UTF-8
    test::WriteBytes(File(name), Audio + Trailer("Antigua", "", "", "", "", 0));
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    // The test does not assume how the list spells bytes that can't be decoded: it clicks the text
    // the list shows, then checks that the path holds the real bytes.
    const QStringList listed = test::ListedNames(files);
    QCOMPARE(listed.size(), 1);
    QVERIFY(test::ClickFile(files, listed.front()));
    QCOMPARE(h.window->State().CurrentPath.native(), File(name));
    QCOMPARE(Text(h, "txtTitle"), QStringLiteral("Antigua"));
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Renovada"));
    Save(h);
    QVERIFY(h.dialogs->shown.empty());
    QCOMPARE(test::ReadBytes(File(name)), Audio + Trailer("Renovada", "", "", "", "", 0));
}

void TagPanelTest::genreByteKeptUntilPicked_data() {
    QTest::addColumn<int>("code"); // the file's genre byte; -1: the file has no trailer
    QTest::addColumn<QString>("picked");
    QTest::addColumn<int>("saved");
    // Codes at and past the list's end are included because a save that took the genre from the
    // list's selection would lose 35, 80 and 255.
    for (const int code : {0, 34, 35, 80, 255}) {
        QTest::addRow("%d, nothing picked", code) << code << QString() << code;
        QTest::addRow("%d, Blues picked", code) << code << QStringLiteral("Blues") << 3;
    }
    // A file without a trailer has no byte to keep, so the new trailer gets 0 unless a genre is
    // picked.
    QTest::newRow("no trailer, nothing picked") << -1 << QString() << 0;
    QTest::newRow("no trailer, Vocal picked") << -1 << QStringLiteral("Vocal") << 34;
}

void TagPanelTest::genreByteKeptUntilPicked() {
    QFETCH(int, code);
    QFETCH(QString, picked);
    QFETCH(int, saved);
    test::WriteBytes(File("antes.mp3"), Trailer("Antes", "", "", "", "", 3));
    test::WriteBytes(File("g.mp3"),
                     code < 0 ? Audio
                              : Audio + Trailer("G", "", "", "", "", static_cast<unsigned char>(code)));
    Harness h;
    QVERIFY(h.exposed);
    auto* files = h.Find<ui::FileList>("File1");
    // A pick on the file shown before does not count for the next one.
    QVERIFY(test::ClickFile(files, QStringLiteral("antes.mp3")));
    // Picked but not saved. If the pick outlived the change of file, the rows with nothing picked
    // would write Rock's code into g.mp3.
    QCOMPARE(Pick(h, QStringLiteral("Rock")), QStringLiteral("Rock"));
    QVERIFY(test::ClickFile(files, QStringLiteral("g.mp3")));
    if (!picked.isEmpty())
        QCOMPARE(Pick(h, picked), picked);
    Save(h);
    QVERIFY(h.dialogs->shown.empty());
    const std::string bytes = test::ReadBytes(File("g.mp3"));
    // 1128 bytes in every row, whether the trailer was appended or took the place of the old one.
    QCOMPARE(bytes.size(), Audio.size() + 128);
    QCOMPARE(int(static_cast<unsigned char>(bytes.back())), saved);
}

void TagPanelTest::trackNumberSurvivesSave() {
    // ID3v1.1 keeps the track number in the last two bytes of the comment: a zero, then the
    // number. 4 + 24 + 2 = 30 bytes fill the field, with track 7 at its end. The length 2 keeps
    // the zero, which would otherwise end the literal at once.
    const std::string v11 =
        Trailer("Tema", "Artista", "", "2003",
                std::string("nota", 4) + std::string(24, ' ') + std::string("\0\x07", 2), 255);
    test::WriteBytes(File("v11.mp3"), Audio + v11);
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("v11.mp3")));
    // The blanks that pad the comment to the track number's room are padding, not text.
    QCOMPARE(h.Find<QLineEdit>("txtComment")->text(), QStringLiteral("nota"));
    Save(h);
    QCOMPARE(test::ReadBytes(File("v11.mp3")), Audio + v11);

    // Another tagger renumbers the track after the load: the file's track at the save is kept.
    std::string renumbered = Audio + v11;
    // The comment starts at byte 97 of the trailer, so its thirtieth byte, the track number, is at
    // 126.
    renumbered[Audio.size() + 126] = 9;
    test::WriteBytes(File("v11.mp3"), renumbered);
    Save(h);
    QCOMPARE(test::ReadBytes(File("v11.mp3")), renumbered);

    // A comment that needs the track's room takes it.
    const QString long29 = QStringLiteral("un comentario de 29 letras ya");
    // One letter more than the 28 that leave room for the zero and the number, so the track has to
    // give way.
    QCOMPARE(long29.size(), 29);
    h.Find<QLineEdit>("txtComment")->setText(long29);
    Save(h);
    QCOMPARE(test::ReadBytes(File("v11.mp3")),
             Audio + Trailer("Tema", "Artista", "", "2003", long29.toStdString(), 255));
    QVERIFY(h.dialogs->shown.empty());
}

void TagPanelTest::saveRefusedWhileAnotherProgramWrites() {
    const std::string path = File("descarga.mp3");
    const std::string original = Audio + Trailer("Intacto", "", "", "", "", 5);
    test::WriteBytes(path, original);
    Harness h;
    QVERIFY(h.exposed);
    QVERIFY(test::ClickFile(h.Find<ui::FileList>("File1"), QStringLiteral("descarga.mp3")));
    h.Find<QLineEdit>("txtTitle")->setText(QStringLiteral("Cambiado"));

    // Nothing is written through this descriptor: having it open for writing is enough for the
    // save to be refused.
    const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    QVERIFY(writer >= 0);
    Save(h);
    ::close(writer);
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(h.dialogs->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.dialogs->shown[0].title, QStringLiteral("MP3 Tag Error"));
    QCOMPARE(
        h.dialogs->shown[0].text,
        QStringLiteral(
            "No se pudo guardar el tag en «\u2068%1\u2069»: otro programa está escribiendo en el archivo; "
            "vuelva a intentarlo cuando termine.")
            .arg(QString::fromStdString(path)));
    QCOMPARE(test::ReadBytes(path), original);

    // Once the writer is done the same press saves.
    Save(h);
    // Still 1: `shown` keeps the earlier refusal and the second press adds nothing. The title
    // typed before the refusal is the one now saved.
    QCOMPARE(h.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(test::ReadBytes(path), Audio + Trailer("Cambiado", "", "", "", "", 5));
}

// Creates the QApplication that widgets need, then runs the slots.
QTEST_MAIN(TagPanelTest)
#include "test_tag_panel.moc"
