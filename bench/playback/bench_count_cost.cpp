// What the exact count of a 1 GiB MP3 file without header costs, beside a plain sequential read of
// the same file, in one interleaved run, each from a cold page cache: the time (the count should go
// at the disk's speed), the file's share of the page cache after it (at most 64 MiB), and what a
// count stopped midway reads after its stop (nothing).
//   bench_count_cost [ROUNDS] [DIR]   (DIR: where the 1 GiB file is made, by default the temp folder)
#include "player/stream_length.h"
#include "tag/file_access.h"
#include "tests/support/bytes_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t GiB = 1024ULL * 1024 * 1024;

using test::BytesRead;

void DropFromCache(const fs::path& path) {
    const tag::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ::fdatasync(file.Get());
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_DONTNEED);
}

// The MiB of the file in the page cache.
double CachedMiB(const fs::path& path) {
    const tag::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const auto size = static_cast<std::size_t>(fs::file_size(path));
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.Get(), 0);
    if (map == MAP_FAILED) {
        return -1;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((size + page - 1) / page);
    ::mincore(map, size, resident.data());
    ::munmap(map, size);
    const auto pages = std::count_if(resident.begin(), resident.end(), [](unsigned char p) { return p & 1; });
    return static_cast<double>(pages) * static_cast<double>(page) / (1024.0 * 1024.0);
}

double PlainRead(const fs::path& path) {
    const tag::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<char> block(1024 * 1024);
    const auto start = std::chrono::steady_clock::now();
    while (::read(file.Get(), block.data(), block.size()) > 0) {
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Count(const fs::path& path) {
    const tag::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const auto start = std::chrono::steady_clock::now();
    const auto count = player::CountStreamLength(file.Get(), {});
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return count ? ms : -1;
}

// Bytes read from the stop on, by a count stopped 200 ms in.
double ReadAfterStop(const fs::path& path) {
    const tag::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::stop_source stop;
    std::thread counter([&] { player::CountStreamLength(file.Get(), stop.get_token()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::uint64_t atStop = BytesRead();
    stop.request_stop();
    counter.join();
    return static_cast<double>(BytesRead() - atStop);
}

std::string Summary(std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    char text[128];
    std::snprintf(text, sizeof text, "%.1f %s (%.1f-%.1f)", values[values.size() / 2], unit, values.front(),
                  values.back());
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const fs::path minutes = fs::path(BENCH_MEDIA_DIR) / "headerless-cbr-3h.mp3";
    const fs::path big = dir / ("bench_count_cost-" + std::to_string(::getpid()) + ".mp3");
    {
        std::ofstream out(big, std::ios::binary | std::ios::trunc);
        while (static_cast<std::uint64_t>(out.tellp()) < GiB) {
            out << std::ifstream(minutes, std::ios::binary).rdbuf();
        }
    }
    std::vector<double> plain, counted, plainCached, countCached, ratio, afterStop;
    for (int round = 0; round < rounds; ++round) {
        DropFromCache(big);
        plain.push_back(PlainRead(big));
        plainCached.push_back(CachedMiB(big));
        DropFromCache(big);
        counted.push_back(Count(big));
        countCached.push_back(CachedMiB(big));
        ratio.push_back(counted.back() / plain.back());
        DropFromCache(big);
        afterStop.push_back(ReadAfterStop(big));
    }
    std::printf("file: %.2f GiB of MP3 without header, %d rounds, cold each\n",
                static_cast<double>(fs::file_size(big)) / GiB, rounds);
    std::printf("count of the file        %s   plain read %s   ratio %s   (target: at disk speed)\n",
                Summary(counted, "ms").c_str(), Summary(plain, "ms").c_str(), Summary(ratio, "x").c_str());
    std::printf("cached after the count   %s   after the plain read %s   (target: at most 64 MiB)\n",
                Summary(countCached, "MiB").c_str(), Summary(plainCached, "MiB").c_str());
    std::printf("read after a stop        %s   (target: nothing)\n", Summary(afterStop, "B").c_str());
    fs::remove(big);
}
