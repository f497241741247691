#include "player/frame_counter.h"

#include "player/stream_length.h"
#include "tag/file_access.h"

#include <QThreadPool>

#include <fcntl.h>

#include <mutex>
#include <optional>
#include <utility>

namespace player {

// Where a count delivers: cleared when the count is given up, under the lock the pool's thread
// takes to deliver; the window's thread reads it again when the delivery arrives.
struct FrameCounter::Mailbox {
    std::mutex mutex;
    QObject* context;
};

FrameCounter::FrameCounter(QObject* counterContext) : context(counterContext) {}

FrameCounter::~FrameCounter() {
    Cancel();
}

void FrameCounter::Start(int descriptor, std::function<void(qint64)> counted) {
    Cancel();
    // Its own descriptor: the player may close its one first.
    auto file = std::make_shared<tag::FileDescriptor>(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    if (!file->Valid()) {
        return;
    }
    mailbox = std::make_shared<Mailbox>();
    mailbox->context = context;
    stop = std::stop_source();
    QThreadPool::globalInstance()->start(
        [file, to = mailbox, token = stop.get_token(), counted = std::move(counted)] {
            const std::optional<qint64> length = CountStreamLengthMs(file->Get(), token);
            file->Close();
            const std::lock_guard lock(to->mutex);
            if (length && to->context != nullptr) {
                // Given up after this and before it is delivered, it still reports nothing.
                QMetaObject::invokeMethod(
                    to->context,
                    [to, counted, milliseconds = *length] {
                        if (to->context != nullptr) {
                            counted(milliseconds);
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
}

void FrameCounter::Cancel() {
    stop.request_stop();
    if (mailbox) {
        const std::lock_guard lock(mailbox->mutex);
        mailbox->context = nullptr;
    }
    mailbox.reset();
}

} // namespace player
