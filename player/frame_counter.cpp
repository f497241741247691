#include "player/frame_counter.h"

#include "player/disk_threads.h"

#include <QThreadPool>

#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace player {
namespace {

// linux/ioprio.h, which glibc does not wrap.
constexpr int IoprioWhoProcess = 1; // with 0: the calling thread
constexpr int IoprioClassShift = 13;
constexpr int IoprioClassIdle = 3;

// The calling thread reads at idle I/O priority while it lives: the disk serves it only when
// nobody else asks, so that the player's and the desktop's reads never wait behind a count.
// The pool's thread gets its priority back for whatever it runs next.
class IdleIo {
public:
    IdleIo() : previous(static_cast<int>(::syscall(SYS_ioprio_get, IoprioWhoProcess, 0))) {
        ::syscall(SYS_ioprio_set, IoprioWhoProcess, 0, IoprioClassIdle << IoprioClassShift);
    }
    ~IdleIo() {
        if (previous >= 0) {
            ::syscall(SYS_ioprio_set, IoprioWhoProcess, 0, previous);
        }
    }
    IdleIo(const IdleIo&) = delete;
    IdleIo& operator=(const IdleIo&) = delete;

private:
    const int previous;
};

} // namespace

std::optional<tag::Mp3Count> CountedLengths::Find(const FileIdentity& file) const {
    const std::lock_guard lock(mutex);
    const auto found = counts.find(file);
    if (found == counts.end()) {
        return std::nullopt;
    }
    return found->second;
}

void CountedLengths::Keep(const FileIdentity& file, tag::Mp3Count count) {
    const std::lock_guard lock(mutex);
    if (counts.insert_or_assign(file, std::move(count)).second) {
        byAge.emplace(kept++, file);
    }
    if (counts.size() > MaxFiles) {
        counts.erase(byAge.begin()->second);
        byAge.erase(byAge.begin());
    }
}

// Where a count delivers: cleared when the count is given up, under the lock the pool's thread
// takes to deliver; the window's thread reads it again when the delivery arrives.
struct FrameCounter::Mailbox {
    std::mutex mutex;
    QObject* context;
};

FrameCounter::FrameCounter(QObject* counterContext, std::shared_ptr<CountedLengths> counted)
    : context(counterContext), lengths(std::move(counted)) {}

FrameCounter::~FrameCounter() {
    Cancel();
}

void FrameCounter::Start(tag::FileDescriptor file, FileIdentity identity,
                         std::function<void(const tag::Mp3Count&)> counted) {
    Cancel();
    if (!file.Valid()) {
        return;
    }
    mailbox = std::make_shared<Mailbox>();
    mailbox->context = context;
    stop = std::stop_source();
    auto descriptor = std::make_shared<tag::FileDescriptor>(std::move(file));
    DiskThreads().start([descriptor, identity, lengths = lengths, to = mailbox, token = stop.get_token(),
                         counted = std::move(counted)] {
        std::optional<tag::Mp3Count> count;
        {
            const IdleIo idle;
            count = CountStreamLength(descriptor->Get(), token);
        }
        descriptor->Close();
        if (!count) {
            return;
        }
        lengths->Keep(identity, *count);
        const std::lock_guard lock(to->mutex);
        if (to->context != nullptr) {
            // Given up after this and before it is delivered, it still reports nothing.
            QMetaObject::invokeMethod(
                to->context,
                [to, counted, delivered = std::move(*count)] {
                    if (to->context != nullptr) {
                        counted(delivered);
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
