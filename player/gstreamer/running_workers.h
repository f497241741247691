#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace player {

// How many pipeline threads still run, so that the module's unload waits for them: a pipeline
// given up is taken down by its own thread, which may still be closing the sound server's stream
// when the program quits.
class RunningWorkers {
public:
    void Enter() {
        const std::lock_guard lock(mutex);
        ++running;
    }
    void Leave() {
        {
            const std::lock_guard lock(mutex);
            --running;
        }
        allDone.notify_all();
    }
    // True when none runs, at once or within `bound`.
    bool WaitUntilNone(std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex);
        return allDone.wait_for(lock, bound, [this] { return running == 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable allDone;
    int running = 0;
};

} // namespace player
