#include "player/gstreamer/pipeline_worker.h"

#include "player/gstreamer/audio_output.h"

#include <gst/audio/streamvolume.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace player {
namespace {

// playbin's GstPlayFlags (not in a public header): audio only. Without the soft-volume flag, playbin's
// "volume" is the sink's own where it has one (the sound server's volume for this stream) and a volume
// element of playbin's where it has none.
constexpr guint PlayFlagAudio = 1U << 1;

// playbin builds a video or subtitle output for such a stream even with the audio flag alone, and
// the display sinks it would pick can crash where no display is at hand: a picture or a video
// named .mp3 gets sinks that drop what they are given and keep nothing of it.
struct ObjectUnref {
    void operator()(GstElement* element) const { gst_object_unref(element); }
};
using OwnedElement = std::unique_ptr<GstElement, ObjectUnref>;

OwnedElement MakeDiscardingSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink == nullptr) {
        return nullptr;
    }
    gst_object_ref_sink(sink);
    g_object_set(sink, "enable-last-sample", FALSE, nullptr);
    return OwnedElement(sink);
}

double VolumeFraction(int percent) {
    return std::clamp(percent, 0, 100) / 100.0;
}

} // namespace

bool PipelineWorker::Build() {
    // Held as our own references, so that TearDown releases whichever was made.
    playbin = gst_element_factory_make("playbin", nullptr);
    audioSink = MakeAudioOutput();
    const OwnedElement videoSink = MakeDiscardingSink();
    const OwnedElement textSink = MakeDiscardingSink();
    if (playbin != nullptr) {
        gst_object_ref_sink(playbin);
    }
    if (playbin == nullptr || audioSink == nullptr || !videoSink || !textSink) {
        Fail(FailureReason::NoDecoder); // the GStreamer plugins this needs are not installed
        return false;
    }

    struct stat status {};
    if (::fstat(source->Descriptor(), &status) == 0) {
        fileBytes = static_cast<std::uint64_t>(status.st_size);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(source->Descriptor());
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    g_object_set(playbin, "uri", uri, "flags", PlayFlagAudio, "audio-sink", audioSink, "video-sink",
                 videoSink.get(), "text-sink", textSink.get(), nullptr);
    g_free(uri);
    ApplyVolume();
    ApplyMute();

    GstBus* bus = gst_element_get_bus(playbin);
    busWatched =
        gst_bus_add_watch_full(bus, G_PRIORITY_DEFAULT, &PipelineWorker::OnBusMessage, this, nullptr) != 0;
    gst_object_unref(bus);
    GstPad* pad = gst_element_get_static_pad(audioSink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &PipelineWorker::OnSinkBuffer, this, nullptr);
    gst_object_unref(pad);

    gst_element_set_state(playbin, GST_STATE_PAUSED); // a failure arrives on the bus with its reason
    return true;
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

void PipelineWorker::TearDown() {
    if (playbin != nullptr) {
        FollowPosition(false);
        gst_element_set_state(playbin, GST_STATE_NULL);
        if (busWatched) {
            GstBus* bus = gst_element_get_bus(playbin);
            gst_bus_remove_watch(bus);
            gst_object_unref(bus);
        }
        gst_object_unref(playbin);
        playbin = nullptr;
    }
    if (audioSink != nullptr) {
        gst_object_unref(audioSink);
        audioSink = nullptr;
    }
    // Only now: /proc/self/fd/N must not name another file while the pipeline may still open it.
    source.reset();
    tornDown->store(true);
}

} // namespace player
