#pragma once

#include <gst/gst.h>

namespace player {

// The element that plays to the desktop's sound output: autoaudiosink, which picks the device's
// sink when it goes to READY, set up for a music player. nullptr when GStreamer has none. The
// caller owns the reference.
GstElement* MakeAudioOutput();

// True when the output found no device to open and plays into a fake sink, silently.
bool FellBackToFakeSink(GstElement* output);

} // namespace player
