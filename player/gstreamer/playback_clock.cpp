#include "player/gstreamer/playback_clock.h"

#include <algorithm>

namespace player {
namespace {

// Between two readings the position runs on with the steady clock, this far at most: a file whose
// buffers are long still moves smoothly, and one that stalls stops within this.
constexpr auto CoastAtMost = std::chrono::milliseconds(250);

} // namespace

qint64 PlaybackClock::PositionAt(Time now) const {
    if (!running || now <= anchorTime) {
        return anchorPosition;
    }
    const auto coasted = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(now - anchorTime),
                                  std::chrono::duration_cast<std::chrono::milliseconds>(CoastAtMost));
    const qint64 position = anchorPosition + coasted.count();
    return duration > 0 ? std::min(position, duration) : position;
}

} // namespace player
