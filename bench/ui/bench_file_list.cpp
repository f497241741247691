// Opening a folder of 10,000 MP3 files: the Dir1 change that fills File1 (and starts watching the
// folder), against a bare QDir listing of the same folder in the same run. And the window's CPU
// while the folder it shows receives 1,000 new files in one second, against the same burst in a
// folder it does not show.
#include "ui/browser/directory_list.h"
#include "ui/browser/file_list.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int FileCount = 10000;

struct Folders {
    QTemporaryDir root;
    std::filesystem::path songs, empty;

    Folders() {
        songs = root.filePath(QStringLiteral("Canciones")).toStdString();
        empty = root.filePath(QStringLiteral("Vacía")).toStdString();
        std::filesystem::create_directories(songs);
        std::filesystem::create_directories(empty);
        std::vector<int> order(FileCount);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int n : order)
            std::ofstream(songs / ("Pista " + std::to_string(n) + " - Canción.mp3"));
        for (int n = 0; n < FileCount / 10; ++n)
            std::ofstream(songs / ("portada " + std::to_string(n) + ".jpg"));
    }
};

// Opens `folder` and waits until it is listed.
void ShowFolder(ui::DirectoryList* dir1, const std::filesystem::path& folder) {
    bool ended = false;
    dir1->Open(folder, [&ended](std::error_code) { ended = true; });
    while (!ended)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Folders& SharedFolders() {
    static Folders folders;
    return folders;
}

void BM_Dir1ChangeFillsFile1(benchmark::State& state) {
    frmMP3Player window;
    window.show();
    QApplication::processEvents();
    auto* dir1 = window.findChild<ui::DirectoryList*>(QStringLiteral("Dir1"));
    auto* file1 = window.findChild<ui::FileList*>(QStringLiteral("File1"));
    for (auto _ : state) {
        state.PauseTiming();
        ShowFolder(dir1, SharedFolders().empty);
        QApplication::processEvents();
        state.ResumeTiming();
        ShowFolder(dir1, SharedFolders().songs);
        QApplication::processEvents(); // the list is laid out and painted
        benchmark::DoNotOptimize(file1->model()->rowCount());
    }
    state.counters["files"] = file1->model()->rowCount();
}
BENCHMARK(BM_Dir1ChangeFillsFile1)->Unit(benchmark::kMillisecond);

// The longest pause of the window's thread (the widest gap between ticks of a 1 ms timer) while a
// folder of 100,000 MP3 files is opened, and while it is read again after a file is added to it.
constexpr int LargeFileCount = 100000;

void BM_LongestPauseLargeFolder(benchmark::State& state) {
    const bool refresh = state.range(0) == 1;
    static const auto large = [] {
        auto root = std::make_unique<QTemporaryDir>();
        const std::filesystem::path folder = root->filePath(QStringLiteral("Grande")).toStdString();
        std::filesystem::create_directories(folder);
        for (int n = 0; n < LargeFileCount; ++n)
            std::ofstream(folder / ("Pista " + std::to_string(n) + " - Canción.mp3"));
        return std::make_pair(std::move(root), folder);
    }();
    frmMP3Player window;
    window.show();
    QApplication::processEvents();
    auto* dir1 = window.findChild<ui::DirectoryList*>(QStringLiteral("Dir1"));
    auto* file1 = window.findChild<ui::FileList*>(QStringLiteral("File1"));
    for (auto _ : state) {
        ShowFolder(dir1, refresh ? large.second : SharedFolders().empty);
        QApplication::processEvents();
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        bool listed = false;
        const auto connection =
            QObject::connect(dir1, &ui::DirectoryList::Listed, [&listed] { listed = true; });
        tick.start();
        clock.start();
        const std::filesystem::path added = large.second / "Añadida.mp3";
        if (refresh)
            std::ofstream(added).put('x');
        else
            dir1->Open(large.second);
        while (!listed)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The list is laid out and painted.
        const qint64 end = clock.elapsed() + 200;
        while (clock.elapsed() < end)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(connection);
        std::filesystem::remove(added);
        state.SetIterationTime(static_cast<double>(longest) / 1000.0);
        state.counters["longest_pause_ms"] = static_cast<double>(longest);
        state.counters["listed"] = file1->model()->rowCount();
    }
}
BENCHMARK(BM_LongestPauseLargeFolder)
    ->ArgNames({"refresh"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_BareQDirListing(benchmark::State& state) {
    const QString songs = QString::fromStdString(SharedFolders().songs.native());
    for (auto _ : state) {
        const QStringList names = QDir(songs).entryList({QStringLiteral("*.mp3")}, QDir::Files);
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(BM_BareQDirListing)->Unit(benchmark::kMillisecond);

constexpr int BurstFiles = 1000;

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Another process creates the files, one every millisecond, so that its work is not counted.
pid_t StartBurst(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (int n = 0; n < BurstFiles; ++n)
        names.push_back((folder / ("Nueva " + std::to_string(n) + ".mp3")).native());
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // Only system calls from here on: the child of a Qt program must not touch Qt.
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (int n = 0; n < BurstFiles; ++n) {
        const int fd =
            ::open(names[static_cast<std::size_t>(n)].c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        const long nanoseconds = start.tv_nsec + (n + 1) * 1'000'000L;
        timespec next{start.tv_sec + nanoseconds / 1'000'000'000L, nanoseconds % 1'000'000'000L};
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    ::_exit(0);
}

// state.range(0): 1 when the window shows the folder that receives the files; state.range(1): how
// many files the folder holds already.
void BM_BurstOfNewFiles(benchmark::State& state) {
    const bool shown = state.range(0) == 1;
    frmMP3Player window;
    window.show();
    QApplication::processEvents();
    auto* dir1 = window.findChild<ui::DirectoryList*>(QStringLiteral("Dir1"));
    auto* file1 = window.findChild<ui::FileList*>(QStringLiteral("File1"));
    int reads = 0;
    QObject::connect(dir1, &ui::DirectoryList::Listed, [&reads] { ++reads; });
    for (auto _ : state) {
        QTemporaryDir root;
        const std::filesystem::path folder = root.filePath(QStringLiteral("Recibe")).toStdString();
        const std::filesystem::path other = root.filePath(QStringLiteral("Otra")).toStdString();
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(other);
        for (int n = 0; n < state.range(1); ++n)
            std::ofstream(folder / ("Pista " + std::to_string(n) + ".mp3"));
        ShowFolder(dir1, shown ? folder : other);
        QApplication::processEvents();
        reads = 0;
        const double before = ProcessCpuSeconds();
        const pid_t writer = StartBurst(folder);
        // The burst lasts one second; the last changes are read within half a second after it.
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = ProcessCpuSeconds() - before;
        ::waitpid(writer, nullptr, 0);
        state.SetIterationTime(cpu);
        state.counters["reads"] = reads;
        state.counters["listed"] = file1->model()->rowCount();
    }
}
BENCHMARK(BM_BurstOfNewFiles)
    ->ArgNames({"shown", "existing"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, FileCount})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    // The runs of the window and of its reference alternate, so that the machine's load is shared.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
