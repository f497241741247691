#pragma once

#include "modules/tag_reader.h"

#include <QStringList>

namespace modules {

// Where the TagLib module is looked for, in order: beside the program, in the program's installed
// library folder, then in the build tree that built this library.
QStringList TagReaderModuleLocations();

// The TagLib reader, loaded from the first of TagReaderModuleLocations() on the first call; null
// when no module loads (the hints then leave out what only TagLib can tell).
const TagReader* LoadedTagReader();

} // namespace modules
