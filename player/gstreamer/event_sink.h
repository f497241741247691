#pragma once

#include "player/player_back_end.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <mutex>

namespace player {

// Where a pipeline's worker sends its events: each is queued to the window's thread and handed
// there to `target`. Queueing never waits for the window. Once detached (the back end is going
// away) events are dropped; one already queued goes with its `context` when that is destroyed.
class EventSink {
public:
    EventSink(QObject* queueContext, PlayerBackEndEvents& eventTarget)
        : context(queueContext), target(&eventTarget) {}

    void QueueToWindow(std::function<void(PlayerBackEndEvents&)> event) {
        const std::lock_guard lock(mutex);
        if (context == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            context, [target = target, event = std::move(event)] { event(*target); }, Qt::QueuedConnection);
    }

    void Detach() {
        const std::lock_guard lock(mutex);
        context = nullptr;
    }

private:
    std::mutex mutex;
    QObject* context;
    PlayerBackEndEvents* target;
};

} // namespace player
