#pragma once

#include <QIcon>

class QPalette;

namespace playback {

enum class PlayerIcon { Play, Pause, Stop, Volume, Muted };

// The control's icon from the desktop's icon theme ("media-playback-start", ...), or one drawn in
// the palette's text colours, so that it reads on light and dark palettes alike. The theme's icons
// are taken as a set of five: if the theme lacks one, or has one that would vanish on the palette's
// window colour (a light theme's glyphs under a dark palette), all five are drawn. The theme is
// looked up when the icon is first drawn, not when it is made, so building the controls adds
// nothing before the window is mapped; a widget whose palette or icon theme changes asks for its
// icons again.
QIcon PlayerIconFor(PlayerIcon icon, const QPalette& palette);

// The theme's name for the icon.
QString ThemeIconName(PlayerIcon icon);

} // namespace playback
