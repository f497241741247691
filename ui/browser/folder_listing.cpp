#include "ui/browser/folder_listing.h"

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

// Case-insensitive, numbers compared by value ("Pista 2" before "Pista 10"), as file managers sort.
QCollator NaturalCollator() {
    // The C locale's collator knows no natural order; the program speaks Spanish, so sort as Spanish.
    const QLocale locale;
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::Spanish, QLocale::Spain) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

void SortNaturally(std::vector<ListedName>& names, const QCollator& collator) {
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

} // namespace

bool HasMp3Extension(const std::string& name) {
    constexpr std::string_view Extension = ".mp3";
    if (name.size() < Extension.size())
        return false;
    return std::equal(
        Extension.begin(), Extension.end(), name.end() - Extension.size(),
        [](char wanted, char c) { return wanted == (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
}

QString DisplayText(const fs::path& native) {
    return QFile::decodeName(QByteArray::fromStdString(native.native()));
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
        QString text = DisplayText(native);
        kind->push_back({std::move(native), std::move(text)});
    }
    if (error)
        return std::nullopt;
    const QCollator collator = NaturalCollator();
    SortNaturally(contents.subfolders, collator);
    SortNaturally(contents.mp3Files, collator);
    return contents;
}

} // namespace ui
