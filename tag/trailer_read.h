#pragma once

#include "tag/trailer.h"

#include <sys/types.h>

#include <optional>

namespace tag {

// The trailer of a file already open for reading, `fileSize` bytes long (from its fstat), or
// nullopt when it has none or it cannot be read: the one read of a chosen file, which also reads
// its head from the same descriptor.
std::optional<TagRecord> ReadTrailerFrom(int fd, off_t fileSize);

} // namespace tag
