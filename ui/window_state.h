#pragma once

#include <QStringList>

#include <cstdint>
#include <filesystem>

namespace ui {

// The little state the panels of the main window share.
struct WindowState {
    QStringList GenreNames;
    std::int16_t Minutes = 0;
    std::int16_t Seconds = 0;
    std::filesystem::path CurrentPath; // native bytes: names that are not valid UTF-8 survive
    bool PlayerOpen = false; // the player's open state (Opening counts), as its OpenStateChanged told it
};

} // namespace ui
