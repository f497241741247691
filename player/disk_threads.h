#pragma once

class QThreadPool;

namespace player {

// The threads the program's disk work runs on: opening and reading files, listing folders, loading
// the back end's module. Unlike Qt's global pool, which the program's end waits for, nothing waits
// for these when the program ends: a disk that stopped answering never holds the exit (nor the
// session bus name with it). Work whose end matters, a save, is waited for by whoever started it.
QThreadPool& DiskThreads();

} // namespace player
