#include "player/disk_threads.h"

#include <QThreadPool>

namespace player {

QThreadPool& DiskThreads() {
    // Never destroyed: a pool's destructor waits for its threads, which is what the exit must not do.
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        // A read stalled on one disk holds its thread; the others' reads still find one free.
        threads->setMaxThreadCount(64);
        return threads;
    }();
    return *pool;
}

} // namespace player
