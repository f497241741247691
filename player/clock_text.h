#pragma once

#include <cstdint>
#include <string>

namespace player {

struct ClockReading {
    std::string Text; // minutes ":" seconds, each at least two digits ("02:06", "121:05")
    std::int16_t Minutes;
    std::int16_t Seconds;
};

// A time in seconds as the labels show it. Minutes come from the input rounded (halves to even),
// seconds from the unrounded input less those minutes, so seconds stay within 0..59 for any
// non-negative time. Inputs beyond what 16-bit minutes hold, and non-finite ones, are clamped.
ClockReading ClockText(double seconds);

// The elapsed label's text: "00:00" whenever both parts are zero or negative.
std::string ElapsedClockText(const ClockReading& reading);

} // namespace player
