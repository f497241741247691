#include "ui/browser/folder_listing.h"

#include "text/outside_text.h"
#include "ui/browser/natural_order.h"

#include <algorithm>

namespace ui {
namespace {

namespace fs = std::filesystem;

void SortNaturally(std::vector<ListedName>& names) {
    struct Keyed {
        NaturalKey key;
        ListedName* entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (auto& entry : names)
        keyed.push_back({NaturalKeyOf(entry.text), &entry});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // Names of equal keys ("Album", "álbum") still get a fixed order, by their bytes.
        const auto order = a.key <=> b.key;
        return order != 0 ? order < 0 : a.entry->name.native() < b.entry->name.native();
    });
    std::vector<ListedName> sorted;
    sorted.reserve(names.size());
    for (auto& k : keyed)
        sorted.push_back(std::move(*k.entry));
    names = std::move(sorted);
}

} // namespace

bool IsHidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

fs::path Normalized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (normal.has_relative_path() && !normal.has_filename())
        normal = normal.parent_path();
    return normal;
}

bool IsMp3File(const fs::path& path, const fs::file_status& status) {
    return fs::is_regular_file(status) && HasMp3Extension(path.filename().native());
}

bool HasMp3Extension(const std::string& name) {
    constexpr std::string_view Extension = ".mp3";
    if (name.size() < Extension.size())
        return false;
    return std::equal(
        Extension.begin(), Extension.end(), name.end() - Extension.size(),
        [](char wanted, char c) { return wanted == (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
}

std::optional<FolderContents> ReadFolder(const fs::path& folder, std::error_code& error) {
    error.clear();
    fs::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    FolderContents contents;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        fs::path native = it->path().filename();
        if (IsHidden(native.native()))
            continue;
        std::error_code ignored;
        // The entry's type comes with the listing; only links cost a stat of their target.
        std::vector<ListedName>* kind = nullptr;
        if (it->is_directory(ignored))
            kind = &contents.subfolders;
        else if (HasMp3Extension(native.native()) && it->is_regular_file(ignored))
            kind = &contents.mp3Files;
        if (!kind)
            continue;
        QString text = text::DisplayText(native);
        kind->push_back({std::move(native), std::move(text)});
    }
    if (error)
        return std::nullopt;
    SortNaturally(contents.subfolders);
    SortNaturally(contents.mp3Files);
    return contents;
}

} // namespace ui
