#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace ui {

// One entry of a folder: its native name (the bytes on disk, kept whole) and the text shown for it.
struct ListedName {
    std::filesystem::path name;
    QString text;

    bool operator==(const ListedName&) const = default;
};

// One read of a folder, shared by the directory list and the file list, each in a file manager's
// order: the visible subfolders (links to folders included), and the visible regular files (links
// to them included) whose names end in ".mp3", letter case ignored.
struct FolderContents {
    std::vector<ListedName> subfolders;
    std::vector<ListedName> mp3Files;

    bool operator==(const FolderContents&) const = default;
};

// A list of names read once and shared by whoever shows it: a folder of 100,000 files is not
// copied from one list to the other.
using SharedNames = std::shared_ptr<const std::vector<ListedName>>;

// Reads `folder` once; nullopt, with `error` set, when it cannot be opened and listed.
std::optional<FolderContents> ReadFolder(const std::filesystem::path& folder, std::error_code& error);

// True for a name that ends in ".mp3", letter case ignored.
bool HasMp3Extension(const std::string& name);

// True for what the file list would show at `path`: a regular file named *.mp3.
bool IsMp3File(const std::filesystem::path& path, const std::filesystem::file_status& status);

// True for a name the lists leave out: one that starts with a dot.
bool IsHidden(const std::string& name);

// "/" stays as it is; any other path loses a trailing separator and "." or ".." steps.
std::filesystem::path Normalized(const std::filesystem::path& path);

} // namespace ui
