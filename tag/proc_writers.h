#pragma once

#include <sys/stat.h>

namespace tag {

// Whether some process other than us has a file open for writing, as far as the system shows it.
enum class Writers { None, Present, Unknown };

// Whether some process has the file of `self` open for writing, from the open descriptors that
// /proc shows this process: used where the system grants no lease. It shows every descriptor of
// the user's own processes, and no one else's unless the program runs as root. `self`, ours, is
// left out. Each descriptor is matched by its inode number in fdinfo first, so that nothing but
// the one file is looked up. `file` describes `self`.
Writers WritersInProc(int self, const struct stat& file);

} // namespace tag
