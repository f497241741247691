#pragma once

#include <filesystem>

namespace ui {

// `folder` and `fileName` joined by one "/" (a folder that already ends in "/" gets none added).
// Works on the native bytes; nothing is checked on disk.
std::filesystem::path ComposeSelectedPath(const std::filesystem::path& folder,
                                          const std::filesystem::path& fileName);

} // namespace ui
