// ReadTrailer and WriteTrailer against the bare system calls they cannot do without, on the same
// 10,000 files in a warm cache, in the same run: the codec's own cost is the difference.
#include "tag/trailer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int FileCount = 10'000;

class Library {
public:
    Library() {
        char pattern[] = "/tmp/bench-trailer-XXXXXX";
        root_ = ::mkdtemp(pattern);
        const std::string audio(8192, '\x55');
        tag::TagRecord record{u"TAG", u"Título", u"Artista", u"Álbum", u"2001", u"Comentario", 3};
        for (int i = 0; i < FileCount; ++i) {
            fs::path path = root_ / ("song-" + std::to_string(i) + ".mp3");
            std::ofstream(path, std::ios::binary).write(audio.data(), audio.size());
            tag::WriteTrailer(path, record);
            paths_.push_back(std::move(path));
        }
    }
    ~Library() { fs::remove_all(root_); }
    const fs::path& operator[](std::size_t i) const { return paths_[i % paths_.size()]; }

private:
    fs::path root_;
    std::vector<fs::path> paths_;
};

const Library& Files() {
    static const Library library;
    return library;
}

void BareRead(benchmark::State& state) {
    const Library& files = Files();
    std::array<char, 128> block{};
    std::size_t i = 0;
    for (auto _ : state) {
        const int fd = ::open(files[i++].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        benchmark::DoNotOptimize(::pread(fd, block.data(), block.size(), info.st_size - 128));
        ::close(fd);
    }
}

void ReadTrailer(benchmark::State& state) {
    const Library& files = Files();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tag::ReadTrailer(files[i++]));
}

void BareWrite(benchmark::State& state) {
    const Library& files = Files();
    std::array<char, 128> block{};
    std::size_t i = 0;
    for (auto _ : state) {
        const int fd = ::open(files[i++].c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        ::pread(fd, block.data(), 3, info.st_size - 128);
        benchmark::DoNotOptimize(::pwrite(fd, block.data(), block.size(), info.st_size - 128));
        ::fdatasync(fd);
        ::close(fd);
    }
}

void WriteTrailer(benchmark::State& state) {
    const Library& files = Files();
    const tag::TagRecord record{u"TAG", u"Otro título", u"Otra artista", u"Otro álbum", u"2002", u"", 7};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tag::WriteTrailer(files[i++], record));
}

} // namespace

// Each read pair runs over all files first so the cache is warm for both.
BENCHMARK(BareRead)->Iterations(FileCount)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(ReadTrailer)->Iterations(FileCount)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BareWrite)->Iterations(FileCount / 10)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(WriteTrailer)->Iterations(FileCount / 10)->Repetitions(5)->ReportAggregatesOnly();

BENCHMARK_MAIN();
