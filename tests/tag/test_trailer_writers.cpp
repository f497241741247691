// Saves while another program appends to the same file: a trailer never lands over the other
// program's bytes, and a save reports success only when its trailer ended the file.
#include "tag/trailer.h"
#include "tests/support/trailer_bytes.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <new>
#include <string>

namespace fs = std::filesystem;
using Bytes = std::string;

namespace {

constexpr std::size_t ChunkSize = 4096;
constexpr int MostSaves = 300;
constexpr uid_t Nobody = 65534;
const Bytes Audio(4000, '\x55');

// The writer's n-th chunk: its number, then filler that no trailer begins with.
Bytes Chunk(int n) {
    Bytes chunk(ChunkSize, '#');
    const Bytes head = "chunk " + std::to_string(n) + ";";
    chunk.replace(0, head.size(), head);
    return chunk;
}

enum Result { Saved, Refused, Changed, OtherError, SavedNotAtEnd };

Result ResultOf(std::error_code error) {
    if (!error)
        return Saved;
    if (error == tag::TrailerError::FileInUse)
        return Refused;
    return error == tag::TrailerError::FileChanged ? Changed : OtherError;
}

Bytes SaveTitle(int save) {
    return "save " + std::to_string(save);
}

tag::TagRecord Record(const Bytes& title) {
    return {u"TAG", std::u16string(title.begin(), title.end()), u"", u"", u"", u"", 3};
}

// Whether the trailer titled `title` is in the file with nothing after it but the writer's chunks,
// which it appended since: read just after the save, while no other save can have replaced it.
bool EndsFileBeforeChunks(const fs::path& path, const Bytes& title) {
    // Its last MiB: the writer appends a few chunks a millisecond.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return false;
    const off_t from = std::max<off_t>(0, info.st_size - (1 << 20));
    Bytes data(static_cast<std::size_t>(info.st_size - from), '\0');
    const bool read = ::pread(fd, data.data(), data.size(), from) == ssize_t(data.size());
    ::close(fd);
    const std::size_t at = data.rfind("TAG" + test::Field(title, 30));
    if (!read || at == Bytes::npos || at + tag::TrailerSize > data.size())
        return false;
    for (std::size_t chunk = at + tag::TrailerSize; chunk + 6 <= data.size(); chunk += ChunkSize)
        if (data.compare(chunk, 6, "chunk ") != 0)
            return false;
    return true;
}

// What the test, the writer and the saver share, in memory mapped into all three.
struct Race {
    std::atomic<int> chunks{0}; // appended whole so far
    std::atomic<bool> stop{false};
    int before[MostSaves]{};    // chunks appended whole when each save began
    Result result[MostSaves]{}; // what each save answered
};

class SharedRace {
public:
    SharedRace() {
        void* memory =
            ::mmap(nullptr, sizeof(Race), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        race = memory == MAP_FAILED ? nullptr : new (memory) Race;
    }
    ~SharedRace() {
        if (race != nullptr)
            ::munmap(race, sizeof(Race));
    }
    SharedRace(const SharedRace&) = delete;
    SharedRace& operator=(const SharedRace&) = delete;
    Race* operator->() const { return race; }
    bool Valid() const { return race != nullptr; }

private:
    Race* race;
};

// Becomes `uid`, as a program that user started: its descriptors show in /proc to that user.
bool BecomeUser(uid_t uid) {
    if (uid == ::geteuid())
        return true;
    return ::setgid(uid) == 0 && ::setuid(uid) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

// Appends chunk after chunk every 0.2 ms, reopening the file for each or keeping it open, until
// told to stop.
[[noreturn]] void Write(const fs::path& path, bool keepsOpen, uid_t uid, Race& race) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
    if (!BecomeUser(uid))
        ::_exit(3);
    int fd = -1;
    for (int n = 0; !race.stop.load(); ++n) {
        if (fd < 0)
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const Bytes chunk = Chunk(n);
        if (fd < 0 || ::write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size()))
            ::_exit(2);
        if (!keepsOpen) {
            ::close(fd);
            fd = -1;
        }
        race.chunks.store(n + 1);
        const timespec pause{0, 200'000};
        ::nanosleep(&pause, nullptr);
    }
    ::_exit(0);
}

// Runs `work` in a child process and gives its exit status, or -1 when it did not exit.
template <typename Work> int InChild(Work work) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class TrailerWritersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void neverWritesOverAnotherWriter_data();
    void neverWritesOverAnotherWriter();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TrailerWritersTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TrailerWritersTest::neverWritesOverAnotherWriter_data() {
    QTest::addColumn<bool>("keepsOpen");     // the writer keeps the file open between its chunks
    QTest::addColumn<bool>("saverOwnsFile"); // else the saver is "nobody" and the file root's
    QTest::addColumn<bool>("writerIsSaver"); // the writer runs as the saver's user, else as root
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("allRefused");
    QTest::newRow("reopening writer") << false << true << true << MostSaves << false;
    QTest::newRow("writer keeping the file open") << true << true << true << 100 << true;
    // The system grants no lease to a user who does not own the file: the user's own processes
    // are then found in /proc, and what no one can see is still never written over.
    QTest::newRow("not the owner, reopening writer") << false << false << true << 100 << false;
    QTest::newRow("not the owner, writer keeping the file open") << true << false << true << 100 << true;
    QTest::newRow("not the owner, unseen writer of another user") << false << false << false << 100 << false;
}

void TrailerWritersTest::neverWritesOverAnotherWriter() {
    QFETCH(bool, keepsOpen);
    QFETCH(bool, saverOwnsFile);
    QFETCH(bool, writerIsSaver);
    QFETCH(int, saves);
    QFETCH(bool, allRefused);
    if (!saverOwnsFile && ::geteuid() != 0)
        QSKIP("saving as a user who does not own the file needs root");
    const uid_t saver = saverOwnsFile ? ::geteuid() : Nobody;
    const uid_t writer = writerIsSaver ? saver : ::geteuid();

    const fs::path path = fs::path(dir->path().toStdString()) / "descarga.mp3";
    test::WriteBytes(path, Audio + test::Trailer("inicio"));
    ::chmod(dir->path().toLocal8Bit().constData(), 0755);
    ::chmod(path.c_str(), 0666);
    const SharedRace race;
    QVERIFY(race.Valid());

    const pid_t writing = ::fork();
    if (writing == 0)
        Write(path, keepsOpen, writer, *race.operator->());
    QVERIFY(writing > 0);
    while (race->chunks.load() == 0)
        QTest::qSleep(1);
    const int status = InChild([&] {
        if (!BecomeUser(saver))
            return 3;
        for (int save = 0; save < saves; ++save) {
            race->before[save] = race->chunks.load();
            Result result = ResultOf(tag::WriteTrailer(path, Record(SaveTitle(save))));
            if (result == Saved && !EndsFileBeforeChunks(path, SaveTitle(save)))
                result = SavedNotAtEnd;
            race->result[save] = result;
        }
        return 0;
    });
    race->stop.store(true);
    int writerStatus = 0;
    QCOMPARE(::waitpid(writing, &writerStatus, 0), writing);
    QCOMPARE(status, 0);
    QVERIFY(WIFEXITED(writerStatus) && WEXITSTATUS(writerStatus) == 0);
    // Once the writer is done a save goes through, and its trailer ends the file.
    QCOMPARE(tag::WriteTrailer(path, Record("final")), std::error_code());

    // The file is the audio, then the writer's chunks, each whole and in order, with trailers
    // between them: each a save's, never inside a chunk.
    const Bytes data = test::ReadBytes(path);
    QVERIFY(data.starts_with(Audio));
    QVERIFY(data.ends_with(test::Trailer("final", "", "", "", "", 3)));
    std::map<int, int> chunksBefore; // a save's trailer found in the file -> chunks before it
    int chunk = 0;
    for (std::size_t at = Audio.size(); at < data.size() - tag::TrailerSize;) {
        if (data.compare(at, 3, "TAG") == 0) {
            const Bytes title = data.substr(at + 3, 30);
            const std::size_t end = title.find_last_not_of(' ');
            const Bytes trimmed = title.substr(0, end == Bytes::npos ? 0 : end + 1);
            if (trimmed != "inicio") {
                QVERIFY2(trimmed.starts_with("save "), trimmed.c_str());
                chunksBefore[std::stoi(trimmed.substr(5))] = chunk;
            }
            at += tag::TrailerSize;
            continue;
        }
        QVERIFY2(data.compare(at, ChunkSize, Chunk(chunk)) == 0,
                 qPrintable(QStringLiteral("chunk %1 is damaged at byte %2").arg(chunk).arg(at)));
        at += ChunkSize;
        ++chunk;
    }
    QCOMPARE(chunk, race->chunks.load());

    int saved = 0;
    for (int save = 0; save < saves; ++save) {
        const Result result = race->result[save];
        QVERIFY2(result != OtherError, qPrintable(QStringLiteral("save %1 failed").arg(save)));
        QVERIFY2(result != SavedNotAtEnd,
                 qPrintable(
                     QStringLiteral("save %1 reported success, its trailer not ending the file").arg(save)));
        if (allRefused)
            QCOMPARE(int(result), int(Refused));
        saved += result == Saved;
        const auto found = chunksBefore.find(save);
        if (found == chunksBefore.end())
            continue;
        QVERIFY2(result != Refused, qPrintable(QStringLiteral("refused save %1 wrote").arg(save)));
        // Not written at a length read before the writer's last chunk.
        QVERIFY2(found->second >= race->before[save],
                 qPrintable(QStringLiteral("save %1 landed before chunk %2").arg(save).arg(found->second)));
    }
    if (saverOwnsFile && !keepsOpen)
        QVERIFY(saved > 0);
}

QTEST_APPLESS_MAIN(TrailerWritersTest)
#include "test_trailer_writers.moc"
