#include "player/gstreamer/spare_pipeline.h"

#include "player/gstreamer/audio_output.h"

#include <utility>

namespace player {
namespace {

// playbin's GstPlayFlags (not in a public header): audio only. Without the soft-volume flag, playbin's
// "volume" is the sink's own where it has one (the sound server's volume for this stream) and a volume
// element of playbin's where it has none.
constexpr guint PlayFlagAudio = 1U << 1;

// playbin builds a video or subtitle output for such a stream even with the audio flag alone, and
// the display sinks it would pick can crash where no display is at hand: a picture or a video
// named .mp3 gets sinks that drop what they are given and keep nothing of it.
OwnedElement MakeDiscardingSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink == nullptr) {
        return nullptr;
    }
    gst_object_ref_sink(sink);
    g_object_set(sink, "enable-last-sample", FALSE, nullptr);
    return OwnedElement(sink);
}

// Messages of one holder's are not seen by the next: the bus drops them while the pipeline waits.
void SetBusFlushing(GstElement* playbin, bool flushing) {
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_flushing(bus, flushing ? TRUE : FALSE);
    gst_object_unref(bus);
}

} // namespace

std::optional<Pipeline> MakePipeline() {
    Pipeline made;
    if (GstElement* playbin = gst_element_factory_make("playbin", nullptr)) {
        made.playbin.reset(GST_ELEMENT(gst_object_ref_sink(playbin)));
    }
    made.audioOutput.reset(MakeAudioOutput());
    const OwnedElement videoSink = MakeDiscardingSink();
    const OwnedElement textSink = MakeDiscardingSink();
    if (!made.playbin || !made.audioOutput || !videoSink || !textSink) {
        return std::nullopt;
    }
    g_object_set(made.playbin.get(), "flags", PlayFlagAudio, "audio-sink", made.audioOutput.get(),
                 "video-sink", videoSink.get(), "text-sink", textSink.get(), nullptr);
    return made;
}

void TakeDown(Pipeline pipeline) {
    if (pipeline.playbin) {
        gst_element_set_state(pipeline.playbin.get(), GST_STATE_NULL);
    }
    if (pipeline.audioOutput) {
        gst_element_set_state(pipeline.audioOutput.get(), GST_STATE_NULL); // where no playbin holds it yet
    }
}

std::optional<Pipeline> SparePipeline::Take() {
    std::optional<Pipeline> taken;
    {
        const std::lock_guard lock(mutex);
        taken = std::exchange(kept, std::nullopt);
    }
    if (taken) {
        SetBusFlushing(taken->playbin.get(), false);
    }
    return taken;
}

void SparePipeline::Give(Pipeline pipeline) {
    SetBusFlushing(pipeline.playbin.get(), true);
    {
        const std::lock_guard lock(mutex);
        if (!closed && !kept) {
            kept = std::move(pipeline);
            return;
        }
    }
    TakeDown(std::move(pipeline));
}

std::optional<Pipeline> SparePipeline::Close() {
    const std::lock_guard lock(mutex);
    closed = true;
    return std::exchange(kept, std::nullopt);
}

} // namespace player
