#pragma once

#include "player/gstreamer/spare_pipeline.h"

namespace player {

// Starts GStreamer on the calling thread: the first call builds its registry where it is missing
// or out of date; later ones, on any thread, return at once. False when it cannot start.
bool StartGStreamer();

// Starts GStreamer, loads the plugins the first MP3's pipeline would load on its way to sound
// (playbin, the type finders, the MP3 parser and decoder decodebin would pick, the converters) and
// gives `spare` a pipeline that has prerolled once, with its audio output open, so that a file
// handed to the player starts without waiting for any of it. Blocks: meant for a thread of its own.
void WarmUpGStreamer(SparePipeline& spare);

} // namespace player
