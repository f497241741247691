#include "tag/trailer.h"
#include "tests/support/qtest_u16string.h"
#include "tests/support/trailer_bytes.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace fs = std::filesystem;
using Bytes = std::string;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::u16string)

namespace {

using test::Field;
using test::ReadBytes;
using test::Trailer;
using test::WriteBytes;

Bytes Audio(std::size_t size) {
    std::mt19937 random(42);
    Bytes audio(size, '\0');
    for (auto& byte : audio)
        byte = static_cast<char>(random());
    return audio;
}

tag::TagRecord Record(std::u16string title, std::u16string comment = u"", std::u16string year = u"2001",
                      std::uint8_t genre = 3) {
    return {u"TAG", std::move(title), u"Artista", u"Álbum", std::move(year), std::move(comment), genre};
}

std::u16string Blanks(std::size_t n) {
    return std::u16string(n, u' ');
}

} // namespace

class TrailerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void recognisesTrailer_data();
    void recognisesTrailer();
    void keepsPaddingAsRead();
    void writesInPlaceOrAppends_data();
    void writesInPlaceOrAppends();
    void fitsFields_data();
    void fitsFields();
    void everyByteSurvivesRoundTrip();
    void showsFieldWithoutPadding_data();
    void showsFieldWithoutPadding();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void rollsBackAppendAtFileSizeLimit_data();
    void rollsBackAppendAtFileSizeLimit();
    void refusesReadOnlyFile();
    void handlesFilesOver4GiB();

private:
    std::unique_ptr<QTemporaryDir> dir;
    fs::path Path(const char* name) const { return fs::path(dir->path().toStdString()) / name; }
};

void TrailerTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TrailerTest::recognisesTrailer_data() {
    QTest::addColumn<Bytes>("contents");
    QTest::addColumn<bool>("tagged");
    QTest::newRow("empty file") << Bytes() << false;
    QTest::newRow("127 bytes starting with TAG") << Trailer("x").substr(0, 127) << false;
    QTest::newRow("exactly 128 bytes") << Trailer("x") << true;
    QTest::newRow("audio then trailer") << Audio(5000) + Trailer("x") << true;
    QTest::newRow("audio only") << Audio(5000) << false;
    QTest::newRow("lower-case marker") << Audio(300) + "tag" + Trailer("x").substr(3) << false;
    QTest::newRow("mixed-case marker") << Audio(300) + "Tag" + Trailer("x").substr(3) << false;
    QTest::newRow("marker one byte early") << Audio(300) + Trailer("x") + "z" << false;
}

void TrailerTest::recognisesTrailer() {
    QFETCH(Bytes, contents);
    QFETCH(bool, tagged);
    WriteBytes(Path("song.mp3"), contents);
    const auto record = tag::ReadTrailer(Path("song.mp3"));
    QCOMPARE(record.has_value(), tagged);
    if (tagged) {
        QCOMPARE(record->Id, std::u16string(u"TAG"));
        QCOMPARE(record->Title, u"x" + Blanks(29));
    }

    const tag::FileDescriptor fd(::open(Path("song.mp3").c_str(), O_RDONLY | O_CLOEXEC));
    QVERIFY(fd.Valid());
    const auto fromDescriptor = tag::ReadTrailerOf(fd.Get());
    QCOMPARE(fromDescriptor.has_value(), tagged);
    if (tagged)
        QCOMPARE(fromDescriptor->Title, record->Title);
}

void TrailerTest::keepsPaddingAsRead() {
    WriteBytes(Path("nul.mp3"),
               Audio(200) + Trailer("Tema", "Artist", "Album", "1999", "Comment", 255, '\0'));
    auto record = tag::ReadTrailer(Path("nul.mp3"));
    QVERIFY(record);
    QCOMPARE(record->Title, u"Tema" + std::u16string(26, u'\0'));
    QCOMPARE(record->Year, std::u16string(u"1999"));
    QCOMPARE(int(record->Genre), 255);

    // windows-1252 text, including a byte that the code page leaves unassigned.
    WriteBytes(Path("cp.mp3"), Trailer("Canci\xf3n \x80 \x81", "Artist"));
    record = tag::ReadTrailer(Path("cp.mp3"));
    QVERIFY(record);
    QCOMPARE(record->Title, u"Canción € \u0081" + Blanks(19));
    QCOMPARE(record->Artist, u"Artist" + Blanks(24));
}

void TrailerTest::writesInPlaceOrAppends_data() {
    QTest::addColumn<Bytes>("before");
    QTest::addColumn<qint64>("keptPrefix");
    const Bytes audio = Audio(4096);
    QTest::newRow("replaces a trailer in place") << audio + Trailer("Old") << qint64(audio.size());
    QTest::newRow("appends to untagged audio") << audio << qint64(audio.size());
    QTest::newRow("appends to an empty file") << Bytes() << qint64(0);
    QTest::newRow("appends after a lower-case marker")
        << audio + "tag" + Trailer("x").substr(3) << qint64(audio.size() + 128);
}

void TrailerTest::writesInPlaceOrAppends() {
    QFETCH(Bytes, before);
    QFETCH(qint64, keptPrefix);
    const auto path = Path("song.mp3");
    WriteBytes(path, before);

    const auto record = Record(u"Nuevo título", u"Comentario");
    QCOMPARE(tag::WriteTrailer(path, record), std::error_code());

    const Bytes after = ReadBytes(path);
    QCOMPARE(qint64(after.size()), keptPrefix + 128);
    QCOMPARE(after.substr(0, keptPrefix), before.substr(0, keptPrefix));
    const auto back = tag::ReadTrailer(path);
    QVERIFY(back);
    QCOMPARE(back->Title, u"Nuevo título" + Blanks(18));
    QCOMPARE(back->Album, u"Álbum" + Blanks(25));
    QCOMPARE(int(back->Genre), 3);
}

void TrailerTest::fitsFields_data() {
    QTest::addColumn<std::u16string>("title");
    QTest::addColumn<std::u16string>("comment");
    QTest::addColumn<std::u16string>("year");
    QTest::addColumn<Bytes>("expected"); // bytes 3..127 as written, genre excluded
    const Bytes fixed = Field("Artista", 30) + Field("\xc1lbum", 30);
    const std::u16string title31 = u"123456789012345678901234567890X";
    QTest::newRow("31-character title is cut")
        << title31 << std::u16string() << std::u16string(u"2001")
        << "123456789012345678901234567890" + fixed + "2001" + Field("", 30);
    QTest::newRow("2-character year is padded")
        << std::u16string(u"a") << std::u16string(u"c") << std::u16string(u"99")
        << Field("a", 30) + fixed + "99  " + Field("c", 30);
    QTest::newRow("letters in the year are kept")
        << std::u16string() << std::u16string() << std::u16string(u"mcmxcix")
        << Field("", 30) + fixed + "mcmx" + Field("", 30);
    QTest::newRow("characters outside the code page become ?")
        << std::u16string(u"日本 €") << std::u16string(u"😀x") << std::u16string(u"2001")
        << Field("?? \x80", 30) + fixed + "2001" + Field("?x", 30);
}

void TrailerTest::fitsFields() {
    QFETCH(std::u16string, title);
    QFETCH(std::u16string, comment);
    QFETCH(std::u16string, year);
    QFETCH(Bytes, expected);
    const auto path = Path("song.mp3");
    WriteBytes(path, Audio(1000));
    QCOMPARE(tag::WriteTrailer(path, Record(title, comment, year, 7)), std::error_code());
    const Bytes after = ReadBytes(path);
    QCOMPARE(after.size(), std::size_t(1128));
    QCOMPARE(after.substr(1000, 3), Bytes("TAG"));
    QCOMPARE(after.substr(1003, 124), expected);
    QCOMPARE(int(std::uint8_t(after.back())), 7);
}

void TrailerTest::showsFieldWithoutPadding_data() {
    using namespace std::string_literals; // the fields hold NULs
    QTest::addColumn<std::u16string>("field");
    QTest::addColumn<std::u16string>("shown");
    QTest::newRow("blank-padded") << u"Tema   "s << u"Tema"s;
    QTest::newRow("NUL-padded") << u"Tema\0\0\0"s << u"Tema"s;
    QTest::newRow("blank before the NUL kept") << u"Tema \0x  "s << u"Tema "s;
    QTest::newRow("inner blanks kept") << u"  a  b  "s << u"  a  b"s;
    QTest::newRow("all blanks") << u"    "s << std::u16string();
    QTest::newRow("empty") << std::u16string() << std::u16string();
}

void TrailerTest::showsFieldWithoutPadding() {
    QFETCH(std::u16string, field);
    QFETCH(std::u16string, shown);
    QCOMPARE(std::u16string(tag::ShownField(field)), shown);
}

void TrailerTest::everyByteSurvivesRoundTrip() {
    // Each pass puts 124 byte values into the text fields and one into the genre.
    for (int start = 0; start < 256; start += 124) {
        Bytes text(124, '\0');
        for (int i = 0; i < 124; ++i)
            text[i] = static_cast<char>((start + i) % 256);
        for (int genre = start; genre < std::min(256, start + 124); ++genre) {
            const Bytes trailer = "TAG" + text + Bytes(1, static_cast<char>(genre));
            WriteBytes(Path("source.mp3"), trailer);
            const auto record = tag::ReadTrailer(Path("source.mp3"));
            QVERIFY(record);
            WriteBytes(Path("copy.mp3"), Audio(10));
            QCOMPARE(tag::WriteTrailer(Path("copy.mp3"), *record), std::error_code());
            QCOMPARE(ReadBytes(Path("copy.mp3")).substr(10), trailer);
        }
    }
}

void TrailerTest::refusesWhatIsNotAFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected"); // errno, or -1 for "not a regular file"
    QTest::newRow("missing file") << "missing" << ENOENT;
    QTest::newRow("folder") << "folder" << EISDIR;
    QTest::newRow("FIFO") << "fifo" << -1;
    QTest::newRow("dangling link") << "dangling" << ENOENT;
    QTest::newRow("character device") << "device" << -1;
}

void TrailerTest::refusesWhatIsNotAFile() {
    QFETCH(QString, kind);
    QFETCH(int, expected);
    fs::path path = Path("x.mp3");
    if (kind == "folder")
        fs::create_directory(path);
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(path.c_str(), 0644), 0);
    else if (kind == "dangling")
        fs::create_symlink(Path("gone.mp3"), path);
    else if (kind == "device")
        path = "/dev/null";

    QVERIFY(!tag::ReadTrailer(path));
    const std::error_code error = tag::WriteTrailer(path, Record(u"x"));
    if (expected == -1)
        QCOMPARE(error, make_error_code(tag::TrailerError::NotARegularFile));
    else
        QCOMPARE(error, std::error_code(expected, std::system_category()));
    QVERIFY(!fs::exists(Path("gone.mp3")));
    if (kind == "missing")
        QVERIFY(!fs::exists(path));
}

void TrailerTest::rollsBackAppendAtFileSizeLimit_data() {
    QTest::addColumn<int>("room"); // bytes the limit leaves past the current end
    QTest::newRow("no room") << 0;
    QTest::newRow("room for part of the trailer") << 50;
}

void TrailerTest::rollsBackAppendAtFileSizeLimit() {
    QFETCH(int, room);
    const auto path = Path("song.mp3");
    const Bytes before = Audio(3000);
    WriteBytes(path, before);

    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = before.size() + room;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::error_code error = tag::WriteTrailer(path, Record(u"x"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    QCOMPARE(error, std::error_code(EFBIG, std::system_category()));
    QCOMPARE(ReadBytes(path), before);
}

void TrailerTest::refusesReadOnlyFile() {
    const auto path = Path("song.mp3");
    const Bytes before = Audio(500) + Trailer("Old");
    WriteBytes(path, before);
    ::chmod(dir->path().toLocal8Bit().constData(), 0755);
    ::chmod(path.c_str(), 0444);

    // Root may write anything, so the write is tried as an unprivileged user in a child process.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const auto error = tag::WriteTrailer(path, Record(u"x"));
        ::_exit(error == std::errc::permission_denied ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadBytes(path), before);
}

void TrailerTest::handlesFilesOver4GiB() {
    const auto path = Path("long.mp3");
    const off_t size = off_t(5) << 30;
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        const Bytes trailer = Trailer("Lejos");
        QCOMPARE(::ftruncate(fd, size - 128), 0);
        QCOMPARE(::pwrite(fd, trailer.data(), trailer.size(), size - 128), ssize_t(128));
        ::close(fd);
    }
    auto record = tag::ReadTrailer(path);
    QVERIFY(record);
    QCOMPARE(record->Title, u"Lejos" + Blanks(25));

    QCOMPARE(tag::WriteTrailer(path, Record(u"Cerca")), std::error_code());
    QCOMPARE(off_t(fs::file_size(path)), size);
    record = tag::ReadTrailer(path);
    QVERIFY(record);
    QCOMPARE(record->Title, u"Cerca" + Blanks(25));
}

QTEST_APPLESS_MAIN(TrailerTest)
#include "test_trailer.moc"
