#pragma once

#include "tag/trailer.h"

#include <optional>

namespace tag {

// The trailer of a file already open for reading, or nullopt when it has none or it cannot be
// read: whatever its name is now, it is the file that was opened.
std::optional<TagRecord> ReadTrailerOf(int descriptor);

} // namespace tag
