#include "player/gstreamer/warm_up.h"

#include "player/gstreamer/audio_output.h"

#include <QtGlobal>

#include <gst/gst.h>

#include <initializer_list>

namespace player {
namespace {

void LoadFeature(GstPluginFeature* feature) {
    if (GstPluginFeature* loaded = gst_plugin_feature_load(feature)) {
        gst_object_unref(loaded);
    }
}

void LoadFactories(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (GstElementFactory* factory = gst_element_factory_find(name)) {
            LoadFeature(GST_PLUGIN_FEATURE(factory));
            gst_object_unref(factory);
        }
    }
}

// decodebin typefinds with every type finder in the registry, each loading its plugin.
void LoadTypeFinders() {
    GList* finders = gst_type_find_factory_get_list();
    for (GList* item = finders; item != nullptr; item = item->next) {
        LoadFeature(GST_PLUGIN_FEATURE(item->data));
    }
    gst_plugin_feature_list_free(finders);
}

// The best-ranked element of `type` taking `caps`: the one decodebin plugs.
void LoadBestFor(GstElementFactoryListType type, const char* caps) {
    GList* all = gst_element_factory_list_get_elements(type, GST_RANK_MARGINAL);
    GstCaps* taken = gst_caps_from_string(caps);
    GList* fitting = gst_element_factory_list_filter(all, taken, GST_PAD_SINK, FALSE);
    fitting = g_list_sort(fitting, gst_plugin_feature_rank_compare_func);
    if (fitting != nullptr) {
        LoadFeature(GST_PLUGIN_FEATURE(fitting->data));
    }
    gst_plugin_feature_list_free(fitting);
    gst_caps_unref(taken);
    gst_plugin_feature_list_free(all);
}

// Opening the output once loads the sink it picks and the sound server's client library; it is
// closed again at once, so that nothing stays connected to the sound server while nothing plays.
void LoadAudioOutput() {
    GstElement* output = MakeAudioOutput();
    if (output == nullptr) {
        return;
    }
    if (gst_element_set_state(output, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(output, GST_STATE_NULL);
    }
    gst_object_unref(output);
}

} // namespace

bool StartGStreamer() {
    GError* error = nullptr;
    if (gst_init_check(nullptr, nullptr, &error)) {
        return true;
    }
    qWarning("reproductor-mp3: GStreamer cannot start: %s", error != nullptr ? error->message : "");
    g_clear_error(&error);
    return false;
}

void WarmUpGStreamer() {
    if (!StartGStreamer()) {
        return; // the first file says why
    }
    LoadFactories({"playbin", "uridecodebin", "decodebin", "filesrc", "typefind", "fakesink", "audioconvert",
                   "audioresample", "volume", "playsink"});
    LoadTypeFinders();
    LoadBestFor(GST_ELEMENT_FACTORY_TYPE_DEMUXER, "application/x-id3");
    LoadBestFor(GST_ELEMENT_FACTORY_TYPE_PARSER, "audio/mpeg, mpegversion=(int)1, layer=(int)3");
    LoadBestFor(GST_ELEMENT_FACTORY_TYPE_DECODER,
                "audio/mpeg, mpegversion=(int)1, layer=(int)3, parsed=(boolean)true");
    LoadAudioOutput();
}

} // namespace player
