#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace ui {

// One entry of a folder: its native name (the bytes on disk, kept whole) and the text shown for it.
struct ListedName {
    std::filesystem::path name;
    QString text;
};

// The visible subfolders of `folder` (links to folders included), in a file manager's order;
// nullopt when the folder cannot be opened and listed.
std::optional<std::vector<ListedName>> ListSubfolders(const std::filesystem::path& folder);

// The visible regular files of `folder` (links to them included) whose names end in ".mp3",
// letter case ignored, in a file manager's order; empty when the folder cannot be listed.
std::vector<ListedName> ListMp3Files(const std::filesystem::path& folder);

// Text for a native name; bytes that are not valid UTF-8 show as replacement characters.
QString DisplayText(const std::filesystem::path& native);

} // namespace ui
