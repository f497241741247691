#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace ui {

// The genre that players using ID3v1's standard numbering show for the genre byte `byte`
// (the standard names and their common extensions), "sin género" for 255, and an empty text for
// a byte that names no genre there. Nullopt while the names are not known: TagLib's module, which
// has them, is not loaded yet (LoadStandardGenreNames) or does not load.
std::optional<QString> StandardGenreName(int byte);

// Loads the standard names off the window's thread (TagLib's module comes from the disk the program
// is installed on, which may stall); `loaded` is told on `context`'s thread once the load has
// ended, however it ended.
void LoadStandardGenreNames(QObject* context, std::function<void()> loaded);

} // namespace ui
