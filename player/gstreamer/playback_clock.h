#pragma once

#include <QtGlobal>

#include <chrono>

namespace player {

// Where a pipeline is in its file, as the window reads it: the position read from the sink while
// it plays, at most every 40 ms on the buffers it passes anyway, run on with the steady clock in
// between, so that a read never asks GStreamer.
struct PlaybackClock {
    using Time = std::chrono::steady_clock::time_point;
    qint64 duration = 0;       // ms; GStreamer's once it gives one, the estimate until then
    qint64 anchorPosition = 0; // ms, read at anchorTime
    Time anchorTime{};
    bool running = false; // playing: the position runs on from the anchor

    qint64 PositionAt(Time now) const;
};

} // namespace player
