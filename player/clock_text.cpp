#include "player/clock_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace player {
namespace {

// The largest magnitude whose minutes still fit a 16-bit part: 32767 minutes 59 seconds.
constexpr double LargestTime = std::numeric_limits<std::int16_t>::max() * 60.0 + 59.0;

double RoundHalfToEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5) {
        return floor + 1.0;
    }
    if (fraction < 0.5) {
        return floor;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

// The "0#" pattern: at least two digits, the sign in front of them.
std::string TwoDigits(int value) {
    std::string digits = std::to_string(std::abs(value));
    if (digits.size() < 2) {
        digits.insert(0, 1, '0');
    }
    return value < 0 ? "-" + digits : digits;
}

} // namespace

ClockReading ClockText(double seconds) {
    if (!std::isfinite(seconds)) {
        seconds = 0.0;
    }
    seconds = std::fmax(-LargestTime, std::fmin(seconds, LargestTime));

    const auto whole = static_cast<std::int32_t>(RoundHalfToEven(seconds));
    const auto minutes = static_cast<std::int16_t>(whole / 60);
    // The product is formed wide: in 16 bits it overflows from 547 minutes on.
    const double rest = seconds - static_cast<double>(minutes) * 60.0;
    const auto secs = static_cast<std::int16_t>(RoundHalfToEven(rest));
    return {TwoDigits(minutes) + ":" + TwoDigits(secs), minutes, secs};
}

std::string ElapsedClockText(const ClockReading& reading) {
    if (reading.Minutes <= 0 && reading.Seconds <= 0) {
        return "00:00";
    }
    return reading.Text;
}

} // namespace player
