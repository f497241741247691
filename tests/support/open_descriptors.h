#pragma once

#include <filesystem>
#include <system_error>

namespace test {

// How many of this process's descriptors have `file` open.
inline int DescriptorsOf(const std::filesystem::path& file) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        count += std::filesystem::equivalent(std::filesystem::read_symlink(entry.path(), error), file, error)
                     ? 1
                     : 0;
    }
    return count;
}

} // namespace test
