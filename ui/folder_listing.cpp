#include "ui/folder_listing.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>

#include <algorithm>

namespace ui {
namespace {

namespace fs = std::filesystem;

bool IsHidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

bool HasMp3Extension(const std::string& name) {
    constexpr std::string_view Extension = ".mp3";
    if (name.size() < Extension.size())
        return false;
    return std::equal(
        Extension.begin(), Extension.end(), name.end() - Extension.size(),
        [](char wanted, char c) { return wanted == (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
}

// Case-insensitive, numbers compared by value ("Pista 2" before "Pista 10"), as file managers sort.
void SortNaturally(std::vector<ListedName>& names) {
    // The C locale's collator knows no natural order; the program speaks Spanish, so sort as Spanish.
    const QLocale locale;
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::Spanish, QLocale::Spain) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    struct Keyed {
        QCollatorSortKey key;
        ListedName* entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (auto& entry : names)
        keyed.push_back({collator.sortKey(entry.text), &entry});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        // Names equal to the collator still get a fixed order, by their bytes.
        return order != 0 ? order < 0 : a.entry->name.native() < b.entry->name.native();
    });
    std::vector<ListedName> sorted;
    sorted.reserve(names.size());
    for (auto& k : keyed)
        sorted.push_back(std::move(*k.entry));
    names = std::move(sorted);
}

template <typename Keep>
std::optional<std::vector<ListedName>> ListEntries(const fs::path& folder, Keep keep) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    std::vector<ListedName> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        fs::path native = it->path().filename();
        if (IsHidden(native.native()) || !keep(native.native(), *it))
            continue;
        QString text = DisplayText(native);
        names.push_back({std::move(native), std::move(text)});
    }
    if (error)
        return std::nullopt;
    SortNaturally(names);
    return names;
}

} // namespace

QString DisplayText(const fs::path& native) {
    return QFile::decodeName(QByteArray::fromStdString(native.native()));
}

std::optional<std::vector<ListedName>> ListSubfolders(const fs::path& folder) {
    return ListEntries(folder, [](const std::string&, const fs::directory_entry& entry) {
        std::error_code error;
        return entry.is_directory(error);
    });
}

std::vector<ListedName> ListMp3Files(const fs::path& folder) {
    auto names = ListEntries(folder, [](const std::string& name, const fs::directory_entry& entry) {
        std::error_code error;
        // The cheap name test first: only matching names may cost a stat of a link's target.
        return HasMp3Extension(name) && entry.is_regular_file(error);
    });
    return names ? std::move(*names) : std::vector<ListedName>{};
}

} // namespace ui
