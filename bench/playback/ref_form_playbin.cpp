// Reference for the footprint while playing: the form of ref_form with a bare GStreamer playbin
// playing the MP3 given as argument from the start, its bus watched on the window's own main
// context, nothing else asked of it (no position, no volume).
#include "form_window.h"

#include <QApplication>
#include <QMainWindow>

#include <gst/gst.h>

#include <cstdio>
#include <memory>

namespace {

gboolean OnBusMessage(GstBus*, GstMessage* message, gpointer) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        std::fprintf(stderr, "ref_form_playbin: %s\n", error ? error->message : "error");
        g_clear_error(&error);
        QCoreApplication::exit(1);
    }
    return G_SOURCE_CONTINUE;
}

struct ElementDeleter {
    void operator()(GstElement* element) const {
        gst_element_set_state(element, GST_STATE_NULL);
        gst_object_unref(element);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ref_form_playbin FILE\n");
        return 2;
    }
    QMainWindow window;
    BuildForm(window, QString::fromLocal8Bit(argv[1]).section(QLatin1Char('/'), -1));
    window.show();

    std::unique_ptr<GstElement, ElementDeleter> playbin(gst_element_factory_make("playbin", nullptr));
    if (!playbin) {
        std::fprintf(stderr, "ref_form_playbin: no playbin\n");
        return 1;
    }
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(argv[1], &error);
    if (!uri) {
        std::fprintf(stderr, "ref_form_playbin: %s\n", error->message);
        g_clear_error(&error);
        return 1;
    }
    g_object_set(playbin.get(), "uri", uri, nullptr);
    g_free(uri);
    GstBus* bus = gst_element_get_bus(playbin.get());
    const guint watch = gst_bus_add_watch(bus, OnBusMessage, nullptr);
    gst_object_unref(bus);
    gst_element_set_state(playbin.get(), GST_STATE_PLAYING);
    const int result = QApplication::exec();
    g_source_remove(watch);
    return result;
}
