#pragma once

#include "player/stream_length.h"
#include "tag/file_access.h"
#include "tag/mp3_length.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace player {

// The counts made while the program runs, under the identity of the file counted: the same file
// opened again is not read again. Shared between the window's thread and the threads that count.
class CountedLengths {
public:
    std::optional<tag::Mp3Count> Find(const FileIdentity& file) const;
    void Keep(const FileIdentity& file, tag::Mp3Count count);

private:
    static constexpr std::size_t MaxFiles = 256; // each with its bounded seek table

    mutable std::mutex mutex;
    std::map<FileIdentity, tag::Mp3Count> counts;
    std::map<std::uint64_t, FileIdentity> byAge; // the oldest goes first when the map is full
    std::uint64_t kept = 0;
};

// Counts the frames of an open file (CountStreamLength) on one of the program's disk threads (DiskThreads:
// the program's end never waits for it) at idle I/O priority, so that neither the window nor the player waits
// for it, keeps the count in `lengths` and hands it to `counted` on the thread of `context`. A count that is
// given up (by Cancel, a new Start or the counter's end) reads no further block and reports nothing.
class FrameCounter {
public:
    FrameCounter(QObject* context, std::shared_ptr<CountedLengths> lengths);
    ~FrameCounter();
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    // Counts the file read through `file`, known as `identity`.
    void Start(tag::FileDescriptor file, FileIdentity identity,
               std::function<void(const tag::Mp3Count& count)> counted);
    void Cancel();

private:
    struct Mailbox;

    QObject* const context;
    const std::shared_ptr<CountedLengths> lengths;
    std::shared_ptr<Mailbox> mailbox; // of the count under way
    std::stop_source stop;
};

} // namespace player
