// ReadTrailer (with and without the identity a save is checked against) and WriteTrailer against
// the bare system calls they cannot do without, on the same 10,000 files in a warm cache, in the
// same run: the codec's own cost is the difference. The runs of all benchmarks are interleaved at
// random and each write run starts with everything flushed, so that no run inherits another's
// dirty pages. BareWriteChecked is the write floor plus the checks a save makes beyond it (the
// write lease held through the write, the size limit, the length and the bytes read back
// afterwards): the difference between the two write floors is what those checks cost.
#include "tag/trailer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int FileCount = 10'000;
constexpr int WritesPerRun = FileCount / 10;

class Library {
public:
    Library() {
        char pattern[] = "/tmp/bench-trailer-XXXXXX";
        root = ::mkdtemp(pattern);
        const std::string audio(8192, '\x55');
        tag::TagRecord record{u"TAG", u"Título", u"Artista", u"Álbum", u"2001", u"Comentario", 3};
        for (int i = 0; i < FileCount; ++i) {
            fs::path path = root / ("song-" + std::to_string(i) + ".mp3");
            std::ofstream(path, std::ios::binary).write(audio.data(), audio.size());
            tag::WriteTrailer(path, record);
            paths.push_back(std::move(path));
        }
        Flush();
    }
    ~Library() { fs::remove_all(root); }
    const fs::path& operator[](std::size_t i) const { return paths[i % paths.size()]; }

    // Nothing dirty is left for the next run to pay for.
    void Flush() const {
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::syncfs(fd);
        ::close(fd);
    }

private:
    fs::path root;
    std::vector<fs::path> paths;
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

// The read a save is later checked against: the trailer and which file the path led to.
void ReadTrailerIdentity(benchmark::State& state) {
    const Library& files = Files();
    std::optional<tag::FileIdentity> identity;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tag::ReadTrailer(files[i++], identity));
}

void BareWrite(benchmark::State& state) {
    const Library& files = Files();
    files.Flush();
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

void BareWriteChecked(benchmark::State& state) {
    const Library& files = Files();
    files.Flush();
    std::array<char, 128> block{};
    std::array<char, 128> back{};
    std::size_t i = 0;
    for (auto _ : state) {
        const int fd = ::open(files[i++].c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        benchmark::DoNotOptimize(::fcntl(fd, F_SETLEASE, F_WRLCK));
        ::fstat(fd, &info);
        ::pread(fd, block.data(), 3, info.st_size - 128);
        rlimit limit{};
        benchmark::DoNotOptimize(::getrlimit(RLIMIT_FSIZE, &limit));
        benchmark::DoNotOptimize(::pwrite(fd, block.data(), block.size(), info.st_size - 128));
        ::fdatasync(fd);
        ::fstat(fd, &info);
        benchmark::DoNotOptimize(::pread(fd, back.data(), back.size(), info.st_size - 128));
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::close(fd);
    }
}

void WriteTrailer(benchmark::State& state) {
    const Library& files = Files();
    files.Flush();
    const tag::TagRecord record{u"TAG", u"Otro título", u"Otra artista", u"Otro álbum", u"2002", u"", 7};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tag::WriteTrailer(files[i++], record));
}

} // namespace

BENCHMARK(BareRead)->Iterations(FileCount);
BENCHMARK(ReadTrailer)->Iterations(FileCount);
BENCHMARK(ReadTrailerIdentity)->Iterations(FileCount);
BENCHMARK(BareWrite)->Iterations(WritesPerRun);
BENCHMARK(BareWriteChecked)->Iterations(WritesPerRun);
BENCHMARK(WriteTrailer)->Iterations(WritesPerRun);

// Defaults for a comparable run; flags given on the command line come later and win.
int main(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions.data(), interleave.data(), aggregates.data()});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    Files(); // made before the first run, so that no run pays for it
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
