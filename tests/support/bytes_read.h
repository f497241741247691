#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace test {

// The bytes this process has read so far, from files, sockets and pipes alike (/proc/self/io).
inline std::uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    for (std::string field; io >> field;) {
        std::uint64_t value = 0;
        io >> value;
        if (field == "rchar:") {
            return value;
        }
    }
    return 0;
}

} // namespace test
