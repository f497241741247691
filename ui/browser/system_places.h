#pragma once

#include <QString>

#include <filesystem>
#include <vector>

namespace ui {

// A place the drive list offers: what it shows and the folder it starts at.
struct Place {
    QString label;
    std::filesystem::path top;
};

// The places that need no disk to be known: the home folder, then "/".
std::vector<Place> HomePlaces();

// Every other mounted volume a user browses (removable media, other disks); pseudo and system file
// systems are left out. Asks each volume about itself: a disk that stalls holds the caller as long,
// so the window asks off its thread.
std::vector<Place> MountedPlaces();

} // namespace ui
