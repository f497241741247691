#include "player/gstreamer/audio_output.h"

#include <gst/audio/gstaudiobasesink.h>

#include <cstring>

namespace player {
namespace {

// A sink that sets the volume itself, at the sound server, is given a long buffer: it then wakes
// about ten times a second instead of a hundred (the defaults are 200 ms in 10 ms periods), and
// the other threads of the pipeline with it. Where the samples are scaled before the sink, a long
// buffer would be as long a wait before the volume slider is heard, so such a sink keeps its own.
constexpr gint64 ServerSinkBufferMicroseconds = 1'000'000;
constexpr gint64 ServerSinkPeriodMicroseconds = 100'000;

void OnDeviceSinkAdded(GstBin* /*output*/, GstElement* element, gpointer /*data*/) {
    if (GST_IS_AUDIO_BASE_SINK(element) &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(element), "volume") != nullptr) {
        g_object_set(element, "buffer-time", ServerSinkBufferMicroseconds, "latency-time",
                     ServerSinkPeriodMicroseconds, nullptr);
    }
}

} // namespace

GstElement* MakeAudioOutput() {
    GstElement* output = gst_element_factory_make("autoaudiosink", nullptr);
    if (output == nullptr) {
        return nullptr;
    }
    gst_object_ref_sink(output);
    g_signal_connect(output, "element-added", G_CALLBACK(&OnDeviceSinkAdded), nullptr);
    return output;
}

bool FellBackToFakeSink(GstElement* output) {
    if (!GST_IS_BIN(output)) {
        return false;
    }
    bool fake = false;
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(output));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
        GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        if (factory != nullptr && std::strcmp(gst_plugin_feature_get_name(factory), "fakesink") == 0) {
            fake = true;
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(children);
    return fake;
}

bool OpenAudioOutput(GstElement* output) {
    return gst_element_set_state(output, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE &&
           !FellBackToFakeSink(output);
}

} // namespace player
