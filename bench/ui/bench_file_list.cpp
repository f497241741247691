// Opening a folder of 10,000 MP3 files: the Dir1 change that fills File1, against a bare QDir
// listing of the same folder in the same run.
#include "ui/directory_list.h"
#include "ui/file_list.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>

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
        dir1->setNativePath(SharedFolders().empty);
        QApplication::processEvents();
        state.ResumeTiming();
        dir1->setNativePath(SharedFolders().songs);
        QApplication::processEvents(); // the list is laid out and painted
        benchmark::DoNotOptimize(file1->model()->rowCount());
    }
    state.counters["files"] = file1->model()->rowCount();
}
BENCHMARK(BM_Dir1ChangeFillsFile1)->Unit(benchmark::kMillisecond);

void BM_BareQDirListing(benchmark::State& state) {
    const QString songs = QString::fromStdString(SharedFolders().songs.native());
    for (auto _ : state) {
        const QStringList names = QDir(songs).entryList({QStringLiteral("*.mp3")}, QDir::Files);
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(BM_BareQDirListing)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
