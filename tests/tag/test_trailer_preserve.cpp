// What a save must not destroy or damage: a track number it cannot show, the marker that makes the
// block a trailer, a file another program is writing, and the process itself at its file-size limit.
#include "tag/trailer.h"
#include "tests/support/qtest_u16string.h"
#include "tests/support/trailer_bytes.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace fs = std::filesystem;
using Bytes = std::string;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(tag::TagRecord)

namespace {

using test::Field;

// A trailer with fixed text fields and the comment's 30 bytes as given.
Bytes Trailer(const Bytes& comment, std::uint8_t genre) {
    return test::Trailer("Tema", "Artista", "Disco", "1999", comment, genre);
}

const Bytes Audio(4000, '\x55');

// Runs `work` in a child process and gives its exit status, or -signal when a signal ended it.
int InChild(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// A second process holding the file open with `flags` until this object goes, as user `uid`.
class OpenElsewhere {
public:
    OpenElsewhere(const fs::path& path, int flags, uid_t uid) {
        int ready[2], releasePipe[2];
        if (::pipe(ready) != 0 || ::pipe(releasePipe) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(releasePipe[1]);
            // Dumpable, as a program the user started: its descriptors show in /proc to that user.
            if (uid != ::geteuid() &&
                (::setgid(uid) != 0 || ::setuid(uid) != 0 || ::prctl(PR_SET_DUMPABLE, 1) != 0))
                ::_exit(1);
            const int fd = ::open(path.c_str(), flags);
            char byte = fd >= 0 ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(releasePipe[0], &byte, 1); // returns once the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(releasePipe[0]);
        release = releasePipe[1];
        char byte = 'n';
        opened = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
    }
    ~OpenElsewhere() {
        if (release >= 0)
            ::close(release);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
    bool Opened() const { return opened; }

private:
    pid_t pid = -1;
    int release = -1;
    bool opened = false;
};

int TrackOf(const std::optional<tag::TagRecord>& record) {
    const auto track = record ? tag::TrackNumber(*record) : std::nullopt;
    return track ? int(*track) : -1;
}

enum SaveResult { Saved = 0, Refused = 1, OtherError = 2 };

int ResultOf(std::error_code error) {
    if (!error)
        return Saved;
    return error == tag::TrailerError::FileInUse ? Refused : OtherError;
}

tag::TagRecord Record(std::u16string comment) {
    return {u"TAG", u"Nuevo", u"Artista", u"Disco", u"2001", std::move(comment), 255};
}

} // namespace

class TrailerPreserveTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keepsTrackNumber_data();
    void keepsTrackNumber();
    void alwaysWritesMarker_data();
    void alwaysWritesMarker();
    void refusesFileBeingWritten_data();
    void refusesFileBeingWritten();
    void survivesWritersComingAndGoing();
    void reportsLengthChangedDuringSave();
    void stopsAtFileSizeLimit_data();
    void stopsAtFileSizeLimit();

private:
    std::unique_ptr<QTemporaryDir> dir;
    fs::path Path(const char* name) const { return fs::path(dir->path().toStdString()) / name; }
};

void TrailerPreserveTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TrailerPreserveTest::keepsTrackNumber_data() {
    QTest::addColumn<Bytes>("onDisk"); // the comment's 30 bytes in the file at the save; empty: no trailer
    QTest::addColumn<std::u16string>("comment"); // as saved
    QTest::addColumn<Bytes>("saved");            // the comment's 30 bytes after the save
    QTest::addColumn<int>("trackBefore");        // TrackNumber of the trailer read before; -1 none
    QTest::addColumn<int>("trackAfter");
    QTest::addColumn<bool>("keeps"); // CommentKeepsTrack(comment)

    const Bytes v11 = Field("nota", 28) + Bytes("\0\x07", 2);
    const std::u16string c28 = u"abcdefghijklmnopqrstuvwxyz12";
    const Bytes b28 = "abcdefghijklmnopqrstuvwxyz12";
    QTest::newRow("v1.1 saved unchanged") << v11 << std::u16string(u"nota") << v11 << 7 << 7 << true;
    QTest::newRow("v1.1, 28-character comment") << v11 << c28 << b28 + Bytes("\0\x07", 2) << 7 << 7 << true;
    QTest::newRow("v1.1, 28 characters and trailing blanks")
        << v11 << c28 + u"  " << b28 + Bytes("\0\x07", 2) << 7 << 7 << true;
    QTest::newRow("v1.1, 29-character comment: the user's text wins")
        << v11 << c28 + u"3" << b28 + "3 " << 7 << -1 << false;
    QTest::newRow("v1.1, 30-character comment") << v11 << c28 + u"34" << b28 + "34" << 7 << -1 << false;
    QTest::newRow("v1.1, the comment as read, written back")
        << v11 << u"nota" + std::u16string(24, u' ') + std::u16string(u"\0\u0007", 2) << v11 << 7 << 7
        << false;
    QTest::newRow("v1.1, track 128 through the code page")
        << Field("x", 28) + Bytes("\0\x80", 2) << std::u16string(u"x") << Field("x", 28) + Bytes("\0\x80", 2)
        << 128 << 128 << true;
    QTest::newRow("v1.0, 30 characters ending in a letter: no track invented")
        << Bytes("123456789012345678901234567xyz") << std::u16string(u"corto") << Field("corto", 30) << -1
        << -1 << true;
    QTest::newRow("NUL-padded comment: no track")
        << Field("nota", 30, '\0') << std::u16string(u"nota") << Field("nota", 30) << -1 << -1 << true;
    QTest::newRow("no trailer: appended as given")
        << Bytes() << std::u16string(u"nota") << Field("nota", 30) << -1 << -1 << true;
}

void TrailerPreserveTest::keepsTrackNumber() {
    QFETCH(Bytes, onDisk);
    QFETCH(std::u16string, comment);
    QFETCH(Bytes, saved);
    QFETCH(int, trackBefore);
    QFETCH(int, trackAfter);
    QFETCH(bool, keeps);
    const auto path = Path("song.mp3");
    test::WriteBytes(path, onDisk.empty() ? Audio : Audio + Trailer(onDisk, 34));
    QCOMPARE(TrackOf(tag::ReadTrailer(path)), trackBefore);
    QCOMPARE(tag::CommentKeepsTrack(comment), keeps);

    QCOMPARE(tag::WriteTrailer(path, Record(comment)), std::error_code());
    QCOMPARE(test::ReadBytes(path), Audio + "TAG" + Field("Nuevo", 30) + Field("Artista", 30) +
                                        Field("Disco", 30) + "2001" + saved + "\xff");
    QCOMPARE(TrackOf(tag::ReadTrailer(path)), trackAfter);
}

void TrailerPreserveTest::alwaysWritesMarker_data() {
    QTest::addColumn<tag::TagRecord>("record");
    QTest::addColumn<Bytes>("fields"); // bytes 3..127 expected
    QTest::newRow("default record") << tag::TagRecord{} << Bytes(124, ' ') + '\0';
    QTest::newRow("lower-case Id") << tag::TagRecord{u"tag", u"T", u"", u"", u"", u"", 3}
                                   << Field("T", 30) + Bytes(94, ' ') + '\x03';
    QTest::newRow("another format's Id")
        << tag::TagRecord{u"ID3", u"", u"", u"", u"", u"", 9} << Bytes(124, ' ') + '\x09';
}

void TrailerPreserveTest::alwaysWritesMarker() {
    QFETCH(tag::TagRecord, record);
    QFETCH(Bytes, fields);
    const auto path = Path("song.mp3");
    test::WriteBytes(path, Audio);
    // The second save finds the first one's trailer and replaces it rather than appending again.
    for (int save = 0; save < 2; ++save) {
        QCOMPARE(tag::WriteTrailer(path, record), std::error_code());
        QCOMPARE(test::ReadBytes(path), Audio + "TAG" + fields);
        const auto back = tag::ReadTrailer(path);
        QVERIFY(back);
        QVERIFY(back->Id == u"TAG");
    }
}

void TrailerPreserveTest::refusesFileBeingWritten_data() {
    QTest::addColumn<int>("flags");          // how the other process holds the file open
    QTest::addColumn<bool>("asOtherUser");   // the save runs as "nobody", who does not own the file
    QTest::addColumn<bool>("writerIsSaver"); // the other process runs as the saver's user, else root
    QTest::addColumn<int>("expected");
    QTest::newRow("writer") << int(O_WRONLY) << false << true << int(Refused);
    QTest::newRow("writer appending") << int(O_RDWR | O_APPEND) << false << true << int(Refused);
    QTest::newRow("reader only") << int(O_RDONLY) << false << true << int(Saved);
    // The system answers leases only for a file's owner: for anyone else the writers are looked
    // for among the user's own processes in /proc.
    QTest::newRow("writer, another user's file") << int(O_WRONLY) << true << true << int(Refused);
    QTest::newRow("reader, another user's file") << int(O_RDONLY) << true << true << int(Saved);
    // Another user's processes are not shown: the save goes ahead, as it always did.
    QTest::newRow("unseen writer, another user's file") << int(O_WRONLY) << true << false << int(Saved);
}

void TrailerPreserveTest::refusesFileBeingWritten() {
    QFETCH(int, flags);
    QFETCH(bool, asOtherUser);
    QFETCH(bool, writerIsSaver);
    QFETCH(int, expected);
    if (asOtherUser && ::geteuid() != 0)
        QSKIP("saving as another user needs root");
    const auto path = Path("song.mp3");
    const Bytes before = Audio + Trailer(Field("", 30), 3);
    test::WriteBytes(path, before);
    ::chmod(dir->path().toLocal8Bit().constData(), 0755);
    ::chmod(path.c_str(), 0666);

    auto save = [&] {
        if (!asOtherUser)
            return ResultOf(tag::WriteTrailer(path, Record(u"nuevo")));
        return InChild([&] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                return 3;
            return ResultOf(tag::WriteTrailer(path, Record(u"nuevo")));
        });
    };
    {
        const OpenElsewhere other(path, flags, asOtherUser && writerIsSaver ? 65534 : ::geteuid());
        QVERIFY(other.Opened());
        QCOMPARE(save(), expected);
        if (expected == Refused)
            QCOMPARE(test::ReadBytes(path), before);
    }
    // Once the other program is done the same save goes through.
    QCOMPARE(save(), int(Saved));
    QCOMPARE(test::ReadBytes(path).size(), before.size());
    const auto saved = tag::ReadTrailer(path);
    QVERIFY(saved);
    QCOMPARE(saved->Comment, u"nuevo" + std::u16string(25, u' '));
}

void TrailerPreserveTest::survivesWritersComingAndGoing() {
    const auto path = Path("song.mp3");
    test::WriteBytes(path, Audio + Trailer(Field("", 30), 3));
    // Another process opens and closes the file for writing over and over, so that it now and then
    // opens it during the check itself; the system then signals the saving process (SIGIO), which
    // must not end it, whichever of its threads it would reach. Every save is refused or done whole.
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
        for (;;)
            ::close(::open(path.c_str(), O_WRONLY));
    }
    QVERIFY(writer > 0);
    const int status = InChild([&] {
        // A second thread, as a program with threads has, that does not block the signal.
        std::thread(::pause).detach();
        for (int i = 0; i < 3000; ++i) {
            const std::error_code error = tag::WriteTrailer(path, Record(u"x"));
            if (error && error != tag::TrailerError::FileInUse)
                return 2;
        }
        return 0;
    });
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    QCOMPARE(status, 0);
    QCOMPARE(test::ReadBytes(path).size(), Audio.size() + 128);
}

void TrailerPreserveTest::reportsLengthChangedDuringSave() {
    if (::geteuid() != 0)
        QSKIP("saving as another user needs root");
    const auto path = Path("song.mp3");
    test::WriteBytes(path, Audio + Trailer(Field("", 30), 3));
    ::chmod(dir->path().toLocal8Bit().constData(), 0755);
    ::chmod(path.c_str(), 0666);
    // Another program keeps appending, and the saver is not the file's owner, so the writer check
    // cannot tell: the length checked after the write is then what keeps a save from claiming success.
    const pid_t appender = ::fork();
    if (appender == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        for (;;)
            (void)!::write(fd, "a", 1);
    }
    QVERIFY(appender > 0);
    const int status = InChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 3;
        int changed = 0;
        for (int i = 0; i < 100; ++i) {
            const std::error_code error = tag::WriteTrailer(path, Record(u"x"));
            if (error == tag::TrailerError::FileChanged)
                ++changed;
            else if (error)
                return 2;
        }
        return changed > 0 ? 0 : 1;
    });
    ::kill(appender, SIGKILL);
    ::waitpid(appender, nullptr, 0);
    QCOMPARE(status, 0);
}

void TrailerPreserveTest::stopsAtFileSizeLimit_data() {
    QTest::addColumn<bool>("tagged");
    QTest::addColumn<int>("room"); // the limit's distance past the file's current end
    QTest::addColumn<bool>("fits");
    QTest::newRow("append, no room") << false << 0 << false;
    QTest::newRow("append, room for part of the trailer") << false << 50 << false;
    QTest::newRow("append, room for exactly the trailer") << false << 128 << true;
    QTest::newRow("in place, within the limit") << true << 0 << true;
    QTest::newRow("in place, file already past the limit") << true << -1 << false;
}

void TrailerPreserveTest::stopsAtFileSizeLimit() {
    QFETCH(bool, tagged);
    QFETCH(int, room);
    QFETCH(bool, fits);
    const auto path = Path("song.mp3");
    const Bytes before = tagged ? Audio + Trailer(Field("", 30), 3) : Audio;
    test::WriteBytes(path, before);

    // A program that leaves SIGXFSZ at its default, which ends the process.
    const int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(static_cast<long>(before.size()) + room);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        const std::error_code error = tag::WriteTrailer(path, Record(u"x"));
        return !error ? 0 : error == std::error_code(EFBIG, std::system_category()) ? 1 : 2;
    });
    QCOMPARE(status, fits ? 0 : 1);
    if (fits) {
        const auto saved = tag::ReadTrailer(path);
        QVERIFY(saved);
        QCOMPARE(saved->Comment, u"x" + std::u16string(29, u' '));
    } else {
        QCOMPARE(test::ReadBytes(path), before);
    }
}

QTEST_APPLESS_MAIN(TrailerPreserveTest)
#include "test_trailer_preserve.moc"
