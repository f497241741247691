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
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::driveChanged);
}

void DriveList::setPlaces(std::vector<Place> places) {
    const QSignalBlocker blocker(this);
    clear();
    entries_.clear();
    for (auto& place : places) {
        addItem(place.label);
        std::filesystem::path top = place.top;
        entries_.push_back({std::move(place), std::move(top)});
    }
}

QString DriveList::drive() const {
    return currentIndex() < 0 ? QString() : text::DisplayText(currentTop());
}

void DriveList::setDrive(const QString& top) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return text::DisplayText(entry.place.top) == top;
    });
    if (it != entries_.end())
        setCurrentIndex(static_cast<int>(it - entries_.begin()));
}

std::filesystem::path DriveList::currentFolder() const {
    return currentIndex() < 0 ? std::filesystem::path() : entries_[currentIndex()].lastFolder;
}

std::filesystem::path DriveList::currentTop() const {
    return currentIndex() < 0 ? std::filesystem::path() : entries_[currentIndex()].place.top;
}

void DriveList::rememberFolder(const std::filesystem::path& folder) {
    if (currentIndex() < 0)
        return;
    Entry& entry = entries_[currentIndex()];
    if (Holds(entry.place.top, folder))
        entry.lastFolder = folder;
}

bool DriveList::choosePlaceHolding(const std::filesystem::path& folder) {
    int chosen = -1;
    std::ptrdiff_t chosenDepth = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::filesystem::path& top = entries_[i].place.top;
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
