#include "ui/browser/drive_list.h"

#include "text/outside_text.h"

#include <QSignalBlocker>

#include <algorithm>

namespace ui {
namespace {

bool Holds(const std::filesystem::path& top, const std::filesystem::path& folder) {
    return std::mismatch(top.begin(), top.end(), folder.begin(), folder.end()).first == top.end();
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::DriveChanged);
}

void DriveList::SetPlaces(std::vector<Place> places) {
    const QSignalBlocker blocker(this);
    clear();
    entries.clear();
    AddPlaces(std::move(places));
}

void DriveList::AddPlaces(std::vector<Place> places) {
    const QSignalBlocker blocker(this);
    for (auto& place : places) {
        addItem(place.label);
        std::filesystem::path top = place.top;
        entries.push_back({std::move(place), std::move(top)});
    }
}

QString DriveList::Drive() const {
    return currentIndex() < 0 ? QString() : text::DisplayText(CurrentTop());
}

void DriveList::SetDrive(const QString& top) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        return text::DisplayText(entry.place.top) == top;
    });
    if (it != entries.end())
        setCurrentIndex(static_cast<int>(it - entries.begin()));
}

std::filesystem::path DriveList::CurrentFolder() const {
    return currentIndex() < 0 ? std::filesystem::path() : entries[currentIndex()].lastFolder;
}

std::filesystem::path DriveList::CurrentTop() const {
    return currentIndex() < 0 ? std::filesystem::path() : entries[currentIndex()].place.top;
}

void DriveList::RememberFolder(const std::filesystem::path& folder) {
    if (currentIndex() < 0)
        return;
    Entry& entry = entries[currentIndex()];
    if (Holds(entry.place.top, folder))
        entry.lastFolder = folder;
}

bool DriveList::ChoosePlaceHolding(const std::filesystem::path& folder) {
    int chosen = -1;
    std::ptrdiff_t chosenDepth = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::filesystem::path& top = entries[i].place.top;
        const std::ptrdiff_t depth = std::distance(top.begin(), top.end());
        if (Holds(top, folder) && depth > chosenDepth) {
            chosen = static_cast<int>(i);
            chosenDepth = depth;
        }
    }
    if (chosen < 0)
        return false;
    const QSignalBlocker blocker(this);
    setCurrentIndex(chosen);
    return true;
}

} // namespace ui
