#include "player/gstreamer/warm_up.h"

#include "player/gstreamer/audio_output.h"
#include "tag/file_access.h"
#include "tag/mp3_format.h"

#include <QtGlobal>

#include <gst/gst.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A few frames of silence: MPEG-1 Layer III, 128 kb/s, 44.1 kHz, stereo, whose side information is
// all zero, so that the decoder makes silence of them without a bit of main data.
constexpr std::array<std::uint8_t, 4> SilentFrameHeader{0xFF, 0xFB, 0x90, 0x00};
constexpr int SilentFrames = 16;
// The preroll of those frames takes a few milliseconds; one that has not ended by then is given up.
constexpr GstClockTime PrerollBound = 5 * GST_SECOND;

// In memory, named by no path: nothing on the disk is read for it, nothing left behind.
tag::FileDescriptor SilentStream() {
    const auto header = tag::ParseMpegFrameHeader(SilentFrameHeader);
    tag::FileDescriptor stream(::memfd_create("silence", MFD_CLOEXEC));
    if (!header || !stream.Valid()) {
        return tag::FileDescriptor();
    }
    std::vector<std::uint8_t> frames(header->length * SilentFrames, 0);
    for (std::size_t at = 0; at < frames.size(); at += header->length) {
        std::copy(SilentFrameHeader.begin(), SilentFrameHeader.end(),
                  frames.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (::write(stream.Get(), frames.data(), frames.size()) != static_cast<ssize_t>(frames.size())) {
        return tag::FileDescriptor();
    }
    return stream;
}

// Takes only decoded sound and makes no stream at the sound server. A sink that took any caps
// would be linked to the parser straight away, and playbin would plug no decoder.
OwnedElement MakeRawAudioSink() {
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (filter == nullptr || sink == nullptr) {
        if (filter != nullptr) {
            gst_object_unref(gst_object_ref_sink(filter));
        }
        if (sink != nullptr) {
            gst_object_unref(gst_object_ref_sink(sink));
        }
        return nullptr;
    }
    GstCaps* raw = gst_caps_new_empty_simple("audio/x-raw");
    g_object_set(filter, "caps", raw, nullptr);
    gst_caps_unref(raw);
    OwnedElement bin(GST_ELEMENT(gst_object_ref_sink(gst_bin_new(nullptr))));
    gst_bin_add_many(GST_BIN(bin.get()), filter, sink, nullptr);
    gst_element_link(filter, sink);
    GstPad* input = gst_element_get_static_pad(filter, "sink");
    gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", input));
    gst_object_unref(input);
    return bin;
}

// playbin sorts the registry's factories when it first plugs a decoder, and keeps what it found
// for as long as the registry stays the same: prerolled once on silence, the spare has done it.
void PrerollSilence(GstElement* playbin) {
    const tag::FileDescriptor stream = SilentStream();
    OwnedElement rawSink = MakeRawAudioSink();
    if (!stream.Valid() || !rawSink) {
        return;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(stream.Get());
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    g_object_set(playbin, "uri", uri, "audio-sink", rawSink.get(), nullptr);
    g_free(uri);
    if (gst_element_set_state(playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(playbin);
        if (GstMessage* done = gst_bus_timed_pop_filtered(
                bus, PrerollBound, static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR))) {
            gst_message_unref(done);
        }
        gst_object_unref(bus);
    }
    // The stream is closed only once the pipeline has let it go.
    gst_element_set_state(playbin, GST_STATE_READY);
}

// The spare's output is opened now, which loads the sink it picks and the sound server's client
// library and connects to the server; it stays connected, idle, until a file plays. An output that
// finds no device is left closed, to look again at the first file.
void OpenSpareOutput(Pipeline& spare) {
    if (!OpenAudioOutput(spare.audioOutput.get())) {
        gst_element_set_state(spare.audioOutput.get(), GST_STATE_NULL);
        spare.audioOutput.reset(MakeAudioOutput());
    }
    g_object_set(spare.playbin.get(), "audio-sink", spare.audioOutput.get(), nullptr);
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

void WarmUpGStreamer(SparePipeline& spare) {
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
    std::optional<Pipeline> made = MakePipeline();
    if (!made) {
        return;
    }
    PrerollSilence(made->playbin.get());
    OpenSpareOutput(*made);
    if (made->audioOutput) {
        spare.Give(std::move(*made));
    } else {
        TakeDown(std::move(*made));
    }
}

} // namespace player
