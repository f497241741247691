#include "player/gstreamer/pipeline_worker.h"

#include "player/gstreamer/audio_output.h"
#include "player/gstreamer/gst_failure.h"

#include <cstdlib>
#include <mutex>

namespace player {

gboolean PipelineWorker::OnBusMessage(GstBus* /*bus*/, GstMessage* message, gpointer self) {
    static_cast<PipelineWorker*>(self)->Bus_Message(message);
    return G_SOURCE_CONTINUE;
}

void PipelineWorker::Bus_Message(GstMessage* message) {
    if (failed || rebuilding) {
        return;
    }
    const bool fromPlaybin = GST_MESSAGE_SRC(message) == GST_OBJECT(playbin);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        Bus_Error(message);
        break;
    case GST_MESSAGE_ELEMENT:
        if (gst_message_has_name(message, "missing-plugin")) {
            missingPlugin = true; // its error follows
        }
        break;
    case GST_MESSAGE_ASYNC_DONE:
        Pipeline_Prerolled();
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (fromPlaybin) {
            Bus_StateChanged(message);
        }
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        Pipeline_DurationChanged();
        break;
    case GST_MESSAGE_EOS:
        Pipeline_EndOfStream();
        break;
    default:
        break;
    }
}

void PipelineWorker::Bus_Error(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const bool fromAudioSink =
        audioSink != nullptr && (GST_MESSAGE_SRC(message) == GST_OBJECT(audioSink) ||
                                 gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(audioSink)));
    const FailureReason reason = ReasonForError(error, missingPlugin, fromAudioSink);
    g_clear_error(&error);
    // A stale output may fail its stream, or answer no format to the caps query, so that no
    // decoder seems to fit: either way the file is tried once more in a new pipeline.
    const bool outputMayBeStale =
        reason == FailureReason::NoSoundOutput || reason == FailureReason::NoDecoder;
    if (fromSpare && !prerolled && outputMayBeStale) {
        rebuilding = true; // once: the next pipeline is not the spare
        RunOnWorker([](PipelineWorker& self) { self.BuildAfresh(); });
        return;
    }
    Fail(reason);
}

void PipelineWorker::Bus_StateChanged(GstMessage* message) {
    GstState previous = GST_STATE_VOID_PENDING;
    GstState current = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_message_parse_state_changed(message, &previous, &current, &pending);
    if (previous == GST_STATE_PLAYING || current == GST_STATE_PLAYING) {
        RefreshPosition();
    }
    if (pending == GST_STATE_VOID_PENDING) {
        ApplyPending();
    }
}

// The first preroll opens the file; later ones end a flushing seek.
void PipelineWorker::Pipeline_Prerolled() {
    if (!prerolled) {
        gint audioStreams = 0;
        g_object_get(playbin, "n-audio", &audioStreams, nullptr);
        if (audioStreams == 0) {
            Fail(FailureReason::NotAudio);
            return;
        }
        // With no device to open, the automatic sink plays into a fake one, silently.
        if (FellBackToFakeSink(audioSink)) {
            Fail(FailureReason::NoSoundOutput);
            return;
        }
        if (const auto known = durationExact ? std::nullopt : QueryDuration()) {
            const std::lock_guard lock(clockMutex);
            clock.duration = *known;
        }
        prerolled = true;
        IndexSeekTable();
        streamMadeAt = std::chrono::steady_clock::now();
        TellWindow([](PlayerBackEndEvents& to, OpenTicket forOpen) { to.BackEnd_Opened(forOpen); });
        // Played from here, without waiting for the window to hear of the open and ask for it,
        // unless a later Play or Pause is on its way; a file that opens paused is paused already.
        {
            const std::lock_guard lock(requestsMutex);
            if (requests.play || pendingPlay == false) {
                pendingPlay.reset();
            }
        }
    }
    if (remaking) {
        remaking = false;
        IndexSeekTable();
        streamMadeAt = std::chrono::steady_clock::now();
        if (FellBackToFakeSink(audioSink)) {
            Fail(FailureReason::NoSoundOutput);
            return;
        }
    }
    if (seekInFlight) {
        seekInFlight = false;
        RefreshPosition();
    }
    ApplyPending();
    // A Play asked for while the stream was made again starts once it is where it was.
    if (playing && !sounded && !seekInFlight && !pendingSeek) {
        StartPlaying();
    }
}

// A file without a frame index gets its length from GStreamer only while it plays; the estimate
// stands until then, and a different length is reported, unless the frames were counted.
void PipelineWorker::Pipeline_DurationChanged() {
    const auto known = durationExact ? std::nullopt : QueryDuration();
    if (!known) {
        return;
    }
    {
        const std::lock_guard lock(clockMutex);
        if (std::llabs(clock.duration - *known) < 100) {
            return;
        }
        clock.duration = *known;
    }
    if (prerolled) {
        TellWindow([duration = *known](PlayerBackEndEvents& to, OpenTicket forOpen) {
            to.BackEnd_DurationChanged(forOpen, duration);
        });
    }
}

// At the end the file waits at its start for Play again.
void PipelineWorker::Pipeline_EndOfStream() {
    bool asked = pendingPlay.has_value();
    {
        const std::lock_guard lock(requestsMutex);
        asked = asked || requests.play.has_value();
    }
    DoPause();
    DoSeek(0);
    // A play or pause asked meanwhile is still the state the window last asked for.
    if (!asked) {
        TellWindow([](PlayerBackEndEvents& to, OpenTicket forOpen) { to.BackEnd_Ended(forOpen); });
    }
}

} // namespace player
