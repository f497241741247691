#pragma once

#include "player/playback_failure.h"

#include <glib.h>

namespace player {

// What a pipeline's error means to the user. `missingPlugin`: a decoder or other element was
// looked for and not found before the error; `fromAudioSink`: the audio output reported it.
FailureReason ReasonForError(const GError* error, bool missingPlugin, bool fromAudioSink);

} // namespace player
