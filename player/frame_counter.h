#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <stop_token>

namespace player {

// Counts the frames of an open file (CountStreamLengthMs) on a thread of Qt's pool, so that a long
// file never holds the window, and hands the exact length to `counted` on the thread of `context`.
// A count that is given up (by Cancel, a new Start or the counter's end) stops at its next block
// and reports nothing.
class FrameCounter {
public:
    explicit FrameCounter(QObject* context);
    ~FrameCounter();
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    // Counts the file open as `descriptor`, read through a descriptor of its own.
    void Start(int descriptor, std::function<void(qint64 milliseconds)> counted);
    void Cancel();

private:
    struct Mailbox;

    QObject* const context;
    std::shared_ptr<Mailbox> mailbox; // of the count under way
    std::stop_source stop;
};

} // namespace player
