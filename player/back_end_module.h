#pragma once

#include "player/player_back_end.h"

#include <QStringList>

namespace player {

// Where the back end's module is looked for, in order: beside the program, in the program's
// installed library folder, then in the build tree that built this library.
QStringList BackEndModuleLocations();

// The back end's entry point from the first of `locations` that loads as the module; null when
// none does. A loaded module stays loaded until the program ends.
PlayerBackEndFactory* LoadBackEndModule(const QStringList& locations);

} // namespace player
