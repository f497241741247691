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

// The home folder, then "/", then every other mounted volume a user browses (removable media,
// other disks); pseudo and system file systems are left out.
std::vector<Place> SystemPlaces();

} // namespace ui
