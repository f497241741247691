#pragma once

#include <QIcon>

#include <array>
#include <cstddef>

class QPalette;

namespace player {

enum class PlayerIcon { Play, Pause, Stop, Volume, Muted };

// The five controls' icons for one palette: the desktop's icon theme's ("media-playback-start",
// ...), or glyphs drawn in the palette's text colours, so that they read on light and dark palettes
// alike. The theme's icons are taken as a set: if the theme lacks one, or has one that would vanish
// on the palette's window colour (a light theme's glyphs under a dark palette), all five are drawn.
// The theme is looked up when an icon is first drawn, not when the set is made, so building the
// controls adds nothing before the window is mapped. A widget whose palette or icon theme changes
// makes a new set.
class PlayerIcons {
public:
    explicit PlayerIcons(const QPalette& palette);
    const QIcon& operator[](PlayerIcon icon) const { return icons[static_cast<std::size_t>(icon)]; }

private:
    std::array<QIcon, 5> icons;
};

// The theme's name for the icon.
QString ThemeIconName(PlayerIcon icon);

} // namespace player
