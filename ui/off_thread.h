#pragma once

#include "player/disk_threads.h"

#include <QFuture>
#include <QObject>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace ui {

// Work on the disk that the window must not wait for: a file system that stalls (a network share
// whose server went away, a stopped FUSE daemon) would freeze it for as long.
template <typename Result> struct OffThread {
    std::optional<Result> result; // the work ended within the patience given: nothing comes later
    QFuture<Result> running;      // the work itself, for whoever must wait for it to end
};

// Runs `work` on one of the disk's threads (playback/disk_threads.h). When it ends within `patience` its
// result is returned at once, so that on a disk that answers the window looks as it always did; otherwise
// `done` gets it later on `context`'s thread, unless `context` is gone by then.
template <typename Work, typename Done>
OffThread<std::invoke_result_t<Work>> RunOffThread(QObject* context, std::chrono::milliseconds patience,
                                                   Work work, Done done) {
    using Result = std::invoke_result_t<Work>;
    auto ended = std::make_shared<QSemaphore>();
    OffThread<Result> run;
    run.running = QtConcurrent::run(&player::DiskThreads(), [ended, work = std::move(work)]() mutable {
        Result result = work();
        ended->release();
        return result;
    });
    if (ended->tryAcquire(1, static_cast<int>(patience.count()))) {
        run.result = run.running.result();
        return run;
    }
    run.running.then(context, [done = std::move(done)](Result result) mutable { done(std::move(result)); });
    return run;
}

} // namespace ui
