#pragma once

#include <gst/gst.h>

namespace player {

// The element that plays to the desktop's sound output: autoaudiosink, which picks the device's
// sink when it goes to READY, set up for a music player. nullptr when GStreamer has none. The
// caller owns the reference.
GstElement* MakeAudioOutput();

// True when the output found no device to open and plays into a fake sink, silently.
bool FellBackToFakeSink(GstElement* output);

// Takes `output` to READY, where it has found its device and holds it open, idle: playbin closes
// its audio output when it goes to READY itself, and leaves one that is open as it is when it
// plays again. False when it found no device.
bool OpenAudioOutput(GstElement* output);

} // namespace player
