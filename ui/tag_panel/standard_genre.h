#pragma once

#include <QString>

namespace ui {

// The genre that players using ID3v1's standard numbering show for the genre byte `byte`
// (the standard names and their common extensions), "sin género" for 255, and an empty text for
// a byte that names no genre there.
QString StandardGenreName(int byte);

// Whether StandardGenreName knows the standard names: false when TagLib's module does not load.
bool StandardGenreNamesKnown();

} // namespace ui
