#include "player/gstreamer/pipeline_worker.h"

#include "player/gstreamer/audio_output.h"

#include <gst/audio/streamvolume.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace player {
namespace {

double VolumeFraction(int percent) {
    return std::clamp(percent, 0, 100) / 100.0;
}

// An error the worker had not yet taken when it let go: the pipeline failed all the same.
bool ErrorPending(GstElement* playbin) {
    GstBus* bus = gst_element_get_bus(playbin);
    GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (error == nullptr) {
        return false;
    }
    gst_message_unref(error);
    return true;
}

} // namespace

// In the spare pipeline where there is one: a new playbin sorts the registry's factories again
// before it plugs the first decoder, and a new audio output looks for its device.
bool PipelineWorker::Build(bool spareAllowed) {
    std::optional<Pipeline> made = spareAllowed ? spare->Take() : std::nullopt;
    fromSpare = made.has_value();
    if (!made) {
        made = MakePipeline();
    }
    if (!made) {
        Fail(FailureReason::NoDecoder); // the GStreamer plugins this needs are not installed
        return false;
    }
    // Held as our own references until TearDown hands them on.
    playbin = made->playbin.release();
    audioSink = made->audioOutput.release();

    struct stat status {};
    if (::fstat(source->Descriptor(), &status) == 0) {
        fileBytes = static_cast<std::uint64_t>(status.st_size);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(source->Descriptor());
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    g_object_set(playbin, "uri", uri, nullptr);
    g_free(uri);
    ApplyVolume();
    ApplyMute();

    GstBus* bus = gst_element_get_bus(playbin);
    busWatched =
        gst_bus_add_watch_full(bus, G_PRIORITY_DEFAULT, &PipelineWorker::OnBusMessage, this, nullptr) != 0;
    gst_object_unref(bus);
    GstPad* pad = gst_element_get_static_pad(audioSink, "sink");
    sinkProbe =
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &PipelineWorker::OnSinkBuffer, this, nullptr);
    gst_object_unref(pad);

    gst_element_set_state(playbin, GST_STATE_PAUSED); // a failure arrives on the bus with its reason
    return true;
}

// A spare pipeline's audio output holds a connection to the sound server that may have gone away
// while it waited: the file is opened again in a pipeline of its own, and only its failure is told.
void PipelineWorker::BuildAfresh() {
    if (failed) {
        return; // closed meanwhile
    }
    FollowPosition(false);
    TakeDown(LetGo());
    rebuilding = false;
    missingPlugin = false;
    Build(false);
}

void PipelineWorker::ApplyVolume() const {
    if (playbin != nullptr) {
        // The slider is perceptual: its middle sounds like the middle.
        gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                     VolumeFraction(volume));
    }
}

void PipelineWorker::ApplyMute() const {
    if (playbin != nullptr) {
        gst_stream_volume_set_mute(GST_STREAM_VOLUME(playbin), muted);
    }
}

// The pipeline, no longer watched nor probed by this worker; its streaming threads have stopped.
Pipeline PipelineWorker::LetGo() {
    if (busWatched) {
        GstBus* bus = gst_element_get_bus(playbin);
        gst_bus_remove_watch(bus);
        gst_object_unref(bus);
        busWatched = false;
    }
    if (sinkProbe != 0) {
        GstPad* pad = gst_element_get_static_pad(audioSink, "sink");
        gst_pad_remove_probe(pad, sinkProbe);
        gst_object_unref(pad);
        sinkProbe = 0;
    }
    return {OwnedElement(std::exchange(playbin, nullptr)), OwnedElement(std::exchange(audioSink, nullptr))};
}

// A pipeline that played its file is kept, in READY with its audio output open, for the next; one
// that failed, or whose output finds no device, goes down.
void PipelineWorker::TearDown() {
    if (playbin != nullptr) {
        FollowPosition(false);
        const bool keep = !pipelineFailed &&
                          gst_element_set_state(playbin, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE &&
                          !ErrorPending(playbin) && OpenAudioOutput(audioSink);
        if (!keep) {
            gst_element_set_state(playbin, GST_STATE_NULL);
        }
        Pipeline held = LetGo();
        // Only now: /proc/self/fd/N must not name another file while the pipeline may still open it.
        source.reset();
        if (keep) {
            spare->Give(std::move(held));
        } else {
            TakeDown(std::move(held));
        }
    }
    source.reset();
    tornDown->store(true);
}

} // namespace player
