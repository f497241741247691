#pragma once

#include "modules/tag_reader.h"

#include <QStringList>

#include <optional>

namespace modules {

// Where the TagLib module is looked for, in order: beside the program, in the program's installed
// library folder, then in the build tree that built this library.
QStringList TagReaderModuleLocations();

// The TagLib reader, loaded from the first of `locations` that loads on the first call (later
// calls wait for it and get the same); null when no module loads (the hints then leave out what
// only TagLib can tell). Loading reads the disk the program is installed on, which may stall:
// never called on the window's thread.
const TagReader* LoadedTagReader(const QStringList& locations = TagReaderModuleLocations());

// What LoadedTagReader gave, once a load has ended; nullopt before. Never waits.
std::optional<const TagReader*> TagReaderIfLoaded();

// An ID3v2 tag at the start of a file.
struct Id3v2Tag {
    int version = 0;    // 2, 3 or 4, as in "ID3v2.3"
    Id3v2Fields fields; // empty when TagLib's module does not load or the tag cannot be parsed
};

// The ID3v2 tag at the start of the file open as `descriptor`, read with positioned reads (the
// descriptor's offset is left alone); nullopt when the file begins with none. At most the tag's
// first MiB is read: a title comes early, a cover picture may make the tag far larger. May wait
// as long as the file system does, so it is not run on the window's thread.
std::optional<Id3v2Tag> ReadId3v2Of(int descriptor);

} // namespace modules
