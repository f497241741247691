#pragma once

#include "tag/mp3_length.h"

#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <stop_token>

namespace player {

// The length of an open MP3 file, found without decoding it (tag/mp3_length.h has the rules).

// Which file a descriptor reads, and as it was: a count kept under it holds while the file stays
// unchanged.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(int descriptor);

// The length as the file's head and a few kilobytes spread over it tell it: its tags skipped.
// Nothing when it is no regular file or holds no frames.
std::optional<tag::Mp3Estimate> ReadStreamLength(int descriptor);

// The exact length of the file's stream and the table of where its times lie, counted frame by
// frame: it reads the whole file, so it is meant for a thread of its own. It reads sequentially and
// leaves none of what it read in the page cache. Nothing when no frame is found, on a failed read
// or once `stop` is requested.
std::optional<tag::Mp3Count> CountStreamLength(int descriptor, std::stop_token stop);

} // namespace player
