// Reference for the footprint while playing: the form of ref_form with a bare GStreamer playbin
// playing the MP3 given as argument from the start, its bus watched on the window's own main
// context, nothing else asked of it (no position, no volume).
// With --paused the file is prerolled and waits, paused at its start, until SIGUSR1 sets it
// playing: the reference for the delay from Play to the first sound after a pause.
#include "form_window.h"

#include <QApplication>
#include <QMainWindow>

#include <gst/gst.h>

#include <glib-unix.h>

#include <signal.h>

#include <cstdio>
#include <cstring>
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

gboolean OnPlay(gpointer playbin) {
    gst_element_set_state(static_cast<GstElement*>(playbin), GST_STATE_PLAYING);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    const bool paused = argc == 3 && std::strcmp(argv[1], "--paused") == 0;
    if (paused) {
        argv[1] = argv[2];
        argc = 2;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: ref_form_playbin [--paused] FILE\n");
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
    // Qt's event loop runs GLib's default main context, where the signal is taken.
    const guint play = paused ? g_unix_signal_add(SIGUSR1, OnPlay, playbin.get()) : 0;
    gst_element_set_state(playbin.get(), paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
    const int result = QApplication::exec();
    if (play != 0) {
        g_source_remove(play);
    }
    g_source_remove(watch);
    return result;
}
