// A save of what the user changed: only those fields' bytes change, only in the file that was
// read, and a failure that cannot be undone says what the file holds.
#include "tag/trailer.h"
#include "tests/support/trailer_bytes.h"

#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;
using Bytes = std::string;

Q_DECLARE_METATYPE(Bytes)

namespace {

// System calls of the save that a test makes fail: the next `count` calls fail with `error`.
struct Fault {
    int count = 0;
    int error = 0;
    bool Take() {
        if (count <= 0)
            return false;
        --count;
        errno = error;
        return true;
    }
};
Fault syncFault, truncateFault, allocateFault, seekFault;

template <typename Function> Function* Real(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The tag library calls these through the program: a test's faults stand in for a failing disk.
extern "C" int fdatasync(int fd) {
    if (syncFault.Take())
        return -1;
    static auto* real = Real<int(int)>("fdatasync");
    return real(fd);
}
extern "C" int ftruncate(int fd, off_t length) {
    if (truncateFault.Take())
        return -1;
    static auto* real = Real<int(int, off_t)>("ftruncate");
    return real(fd, length);
}
extern "C" off_t lseek(int fd, off_t offset, int whence) {
    if (seekFault.Take())
        return -1;
    static auto* real = Real<off_t(int, off_t, int)>("lseek");
    return real(fd, offset, whence);
}
extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
    if (allocateFault.Take())
        return -1;
    static auto* real = Real<int(int, int, off_t, off_t)>("fallocate");
    return real(fd, mode, offset, length);
}

namespace {

const Bytes Audio(4000, '\x55');

constexpr struct {
    const char* name;
    std::size_t at, width;
} Fields[] = {{"title", 3, 30}, {"artist", 33, 30},  {"album", 63, 30},
              {"year", 93, 4},  {"comment", 97, 30}, {"genre", 127, 1}};

// `old` with the field at `at` set to `bytes`.
Bytes WithField(Bytes old, std::size_t at, const Bytes& bytes) {
    return old.replace(at, bytes.size(), bytes);
}

} // namespace

class TrailerEditTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesOnlyTheChangedField_data();
    void writesOnlyTheChangedField();
    void refusesAnotherFileUnderTheName_data();
    void refusesAnotherFileUnderTheName();
    void failedRollBackTellsWhatTheFileHolds_data();
    void failedRollBackTellsWhatTheFileHolds();
    void appendReservesItsSpace_data();
    void appendReservesItsSpace();

private:
    fs::path Path(const char* name) const { return fs::path(dir->path().toStdString()) / name; }
    // Reads `path` as the panel does when the file is chosen.
    static tag::TrailerEdit Chosen(const fs::path& path) {
        tag::TrailerEdit edit;
        (void)tag::ReadTrailer(path, edit.file);
        return edit;
    }
    std::unique_ptr<QTemporaryDir> dir;
};

void TrailerEditTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TrailerEditTest::cleanup() {
    syncFault = truncateFault = allocateFault = seekFault = {};
}

void TrailerEditTest::writesOnlyTheChangedField_data() {
    QTest::addColumn<Bytes>("trailer"); // as another tagger left it
    QTest::addColumn<int>("field");     // index into Fields; -1: nothing changed
    QTest::addColumn<Bytes>("written"); // that field's bytes after the save

    const Bytes v11Comment = test::Field("nota", 28, '\0') + Bytes("\0\x07", 2);
    const struct {
        const char* name;
        Bytes trailer;
    } trailers[] = {
        {"NUL padded", test::Trailer("Tema", "Artista", "Disco", "1999", "nota", 5, '\0')},
        {"blank padded", test::Trailer("Tema", "Artista", "Disco", "1999", "nota", 5)},
        {"bytes after a NUL", test::Trailer(Bytes("Tema\0viejo", 10), Bytes("Art\0\xff", 5), Bytes("D\0x", 3),
                                            Bytes("19\0"
                                                  "9",
                                                  4),
                                            Bytes("n\0resto", 7), 5, '\0')},
        {"v1.1 track", test::Trailer("Tema", "Artista", "Disco", "1999", v11Comment, 12, '\0')},
        {"genre the list lacks", test::Trailer("Tema", "Artista", "Disco", "1999", "nota", 200, '\0')},
    };
    for (const auto& [name, trailer] : trailers) {
        QTest::addRow("%s, nothing changed", name) << trailer << -1 << Bytes();
        QTest::addRow("%s, title", name) << trailer << 0 << test::Field("Nuevo", 30);
        QTest::addRow("%s, artist", name) << trailer << 1 << test::Field("Nuevo", 30);
        QTest::addRow("%s, album", name) << trailer << 2 << test::Field("Nuevo", 30);
        QTest::addRow("%s, year", name) << trailer << 3 << Bytes("2024");
        // A comment that leaves room keeps an ID3v1.1 track number.
        const bool track = trailer.compare(97, 30, v11Comment) == 0;
        QTest::addRow("%s, comment", name)
            << trailer << 4
            << (track ? test::Field("Nuevo", 28) + Bytes("\0\x07", 2) : test::Field("Nuevo", 30));
        QTest::addRow("%s, genre picked", name) << trailer << 5 << Bytes("\x03");
    }
}

void TrailerEditTest::writesOnlyTheChangedField() {
    QFETCH(Bytes, trailer);
    QFETCH(int, field);
    QFETCH(Bytes, written);
    const fs::path path = Path("tema.mp3");
    test::WriteBytes(path, Audio + trailer);
    tag::TrailerEdit edit = Chosen(path);
    // Every field of the record differs from the file: only the one marked changed may reach it.
    const tag::TagRecord record{u"TAG", u"Nuevo", u"Nuevo", u"Nuevo", u"2024", u"Nuevo", 3};
    bool* const flags[] = {&edit.changed.Title, &edit.changed.Artist,  &edit.changed.Album,
                           &edit.changed.Year,  &edit.changed.Comment, &edit.changed.Genre};
    if (field >= 0)
        *flags[field] = true;
    const tag::SaveResult saved = tag::WriteTrailer(path, record, edit);
    QCOMPARE(saved.error, std::error_code());
    const Bytes expected = field < 0 ? trailer : WithField(trailer, Fields[field].at, written);
    QCOMPARE(test::ReadBytes(path), Audio + expected);
    // What the save reports it wrote is what the file now holds: the panel matches its boxes to it.
    const std::optional<tag::TagRecord> onDisk = tag::ReadTrailer(path);
    QVERIFY(saved.written && onDisk);
    QVERIFY(saved.written->Title == onDisk->Title && saved.written->Artist == onDisk->Artist &&
            saved.written->Album == onDisk->Album && saved.written->Year == onDisk->Year &&
            saved.written->Comment == onDisk->Comment && saved.written->Genre == onDisk->Genre);
}

void TrailerEditTest::refusesAnotherFileUnderTheName_data() {
    QTest::addColumn<bool>("throughLink"); // the song was chosen through a symbolic link
    QTest::newRow("another file renamed over the name") << false;
    QTest::newRow("the link pointed at another file") << true;
}

void TrailerEditTest::refusesAnotherFileUnderTheName() {
    QFETCH(bool, throughLink);
    const Bytes song = Audio + test::Trailer("Tema", "", "", "", "", 3, '\0');
    const Bytes other = "solo texto, sin etiqueta\n";
    test::WriteBytes(Path("tema.mp3"), song);
    test::WriteBytes(Path("notas.txt"), other);
    const fs::path chosen = throughLink ? Path("enlace.mp3") : Path("tema.mp3");
    if (throughLink)
        fs::create_symlink("tema.mp3", chosen);
    const tag::TrailerEdit edit{Chosen(chosen).file, {.Title = true}};
    QVERIFY(edit.file);

    fs::path songNow = Path("tema.mp3");
    if (throughLink) {
        fs::remove(chosen);
        fs::create_symlink("notas.txt", chosen);
    } else {
        songNow = Path("tema-antes.mp3");
        fs::rename(Path("tema.mp3"), songNow);
        fs::copy_file(Path("notas.txt"), Path("tema.mp3"));
    }
    const tag::SaveResult saved = tag::WriteTrailer(chosen, {u"TAG", u"Nuevo", u"", u"", u"", u"", 3}, edit);
    QCOMPARE(saved.error, std::error_code(tag::TrailerError::FileReplaced));
    QCOMPARE(test::ReadBytes(songNow), song);
    QCOMPARE(test::ReadBytes(throughLink ? Path("notas.txt") : Path("tema.mp3")), other);

    // A file the name no longer leads to is gone, not replaced.
    fs::remove(chosen);
    QCOMPARE(tag::WriteTrailer(chosen, {}, edit).error, std::error_code(ENOENT, std::system_category()));
}

void TrailerEditTest::failedRollBackTellsWhatTheFileHolds_data() {
    QTest::addColumn<bool>("tagged");     // the save replaces a trailer; else it appends one
    QTest::addColumn<int>("failedSyncs"); // the flush fails, then the roll-back's flush too
    QTest::addColumn<bool>("truncateFails");
    QTest::addColumn<bool>("seekFails"); // where the append landed cannot be asked
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("holdsNew"); // the file ends in the new trailer
    // The append cannot be cut off again: the file keeps the new trailer and says so.
    QTest::newRow("append, truncate fails")
        << false << 1 << true << false << int(tag::LeftInFile::NewTrailer) << true;
    // The old trailer is back, though the flush of it failed: the file reads as it was.
    QTest::newRow("in place, both flushes fail")
        << true << 2 << false << false << int(tag::LeftInFile::AsItWas) << false;
    QTest::newRow("append, rolled back")
        << false << 1 << false << false << int(tag::LeftInFile::AsItWas) << false;
    // A failed lseek is the append's own failure, not another program's change: it is undone.
    QTest::newRow("append, seek fails, rolled back")
        << false << 0 << false << true << int(tag::LeftInFile::AsItWas) << false;
    QTest::newRow("append, seek fails, truncate fails")
        << false << 0 << true << true << int(tag::LeftInFile::NewTrailer) << true;
}

void TrailerEditTest::failedRollBackTellsWhatTheFileHolds() {
    QFETCH(bool, tagged);
    QFETCH(int, failedSyncs);
    QFETCH(bool, truncateFails);
    QFETCH(bool, seekFails);
    QFETCH(int, left);
    QFETCH(bool, holdsNew);
    const fs::path path = Path("tema.mp3");
    const Bytes before = tagged ? Audio + test::Trailer("Viejo", "", "", "", "", 3) : Audio;
    test::WriteBytes(path, before);
    const tag::TrailerEdit edit{Chosen(path).file, {.Title = true}};

    syncFault = {failedSyncs, EIO};
    truncateFault = {truncateFails ? 1 : 0, EIO};
    seekFault = {seekFails ? 1 : 0, EIO};
    const tag::SaveResult saved = tag::WriteTrailer(path, {u"TAG", u"Nuevo", u"", u"", u"", u"", 3}, edit);
    cleanup();
    QCOMPARE(saved.error, std::error_code(EIO, std::system_category()));
    QCOMPARE(int(saved.left), left);
    QCOMPARE(test::ReadBytes(path), holdsNew ? Audio + test::Trailer("Nuevo", "", "", "", "", 3) : before);
}

void TrailerEditTest::appendReservesItsSpace_data() {
    QTest::addColumn<int>("error"); // what fallocate answers
    QTest::addColumn<bool>("saved");
    QTest::newRow("disk full: nothing appended") << ENOSPC << false;
    QTest::newRow("quota reached: nothing appended") << EDQUOT << false;
    QTest::newRow("file system without fallocate: appended all the same") << EOPNOTSUPP << true;
}

void TrailerEditTest::appendReservesItsSpace() {
    QFETCH(int, error);
    QFETCH(bool, saved);
    const fs::path path = Path("tema.mp3");
    test::WriteBytes(path, Audio);
    allocateFault = {1, error};
    const std::error_code result = tag::WriteTrailer(path, {u"TAG", u"Nuevo", u"", u"", u"", u"", 3});
    QCOMPARE(allocateFault.count, 0); // asked before anything was written
    QCOMPARE(result, saved ? std::error_code() : std::error_code(error, std::system_category()));
    QCOMPARE(test::ReadBytes(path), saved ? Audio + test::Trailer("Nuevo", "", "", "", "", 3) : Audio);
}

QTEST_APPLESS_MAIN(TrailerEditTest)
#include "test_trailer_edit.moc"
