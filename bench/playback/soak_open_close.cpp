// soak_open_close component|bare FILE CYCLES: opens FILE, plays it, seeks to its middle and closes
// it, CYCLES times, and prints the resident size (KiB) after each cycle, one per line.
//   component: the window's player component through PlayerComponent, played and sought with its
//              own PlayPause button and Seek bar, closed with an empty file name;
//   bare:      a bare GStreamer playbin doing the same, the reference.
// Both sides follow a position refreshed every 50 ms, as the component's back end keeps it, so that
// a cycle plays as long on each side: what GStreamer keeps grows with the time played.
#include "player/media_player_component.h"
#include "wait_until.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QToolButton>

#include <gst/gst.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int StepTimeoutMs = 10'000;
constexpr int RepressAfterMs = 3'000;
// A seek lands on a frame: a little before the position asked for.
constexpr double SeekSlackSeconds = 0.5;
constexpr qint64 SeekSlackMs = 500;

long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

bool Step(const char* what, const std::function<bool()>& done) {
    if (WaitUntil(done, StepTimeoutMs))
        return true;
    std::fprintf(stderr, "soak_open_close: %s did not happen\n", what);
    return false;
}

// Presses Play until the file plays. A press that has not started the file within 3 s is made
// again, as a user would, and counted.
class Player {
public:
    bool Play(const std::function<void()>& press, const std::function<bool()>& playing) {
        press();
        if (!WaitUntil(playing, RepressAfterMs)) {
            ++represses;
            if (!playing())
                press();
        }
        return Step("play", playing);
    }
    int Represses() const { return represses; }

private:
    int represses = 0;
};

class ComponentCycle : public Player {
public:
    explicit ComponentCycle(std::filesystem::path played) : file(std::move(played)) {
        QObject::connect(&component, &player::PlayerComponent::OpenStateChanged,
                         [this](int, int newState) { state = newState; });
        playPause = component.findChild<QToolButton*>(QStringLiteral("PlayPause"));
        seek = component.findChild<QSlider*>(QStringLiteral("Seek"));
        component.show();
    }

    bool operator()() {
        component.SetFileName(file);
        component.SetAutoStart(false);
        if (!Step("open", [this] { return state == int(player::OpenState::Open); }))
            return false;
        if (!Play([this] { playPause->click(); }, [this] { return component.PositionSeconds() > 0.0; }))
            return false;
        // A drag of the seek bar's handle to the middle, let go.
        const double middle = component.DurationSeconds() / 2.0;
        seek->setSliderDown(true);
        seek->setSliderPosition(static_cast<int>(middle * 1000.0));
        seek->setSliderDown(false);
        if (!Step("seek",
                  [this, middle] { return component.PositionSeconds() >= middle - SeekSlackSeconds; }))
            return false;
        component.SetFileName({});
        return Step("close", [this] { return state == int(player::OpenState::Closed); });
    }

private:
    std::filesystem::path file;
    player::MediaPlayerComponent component;
    QToolButton* playPause = nullptr;
    QSlider* seek = nullptr;
    int state = int(player::OpenState::Closed);
};

// The same cycle on one bare playbin, driven the plain way: each step waits on the pipeline from
// this thread, the position is asked every 50 ms (as often as the player's back end keeps it).
class BareCycle : public Player {
public:
    explicit BareCycle(const std::filesystem::path& file)
        : playbin(gst_element_factory_make("playbin", nullptr)) {
        if (gchar* converted = gst_filename_to_uri(file.c_str(), nullptr)) {
            uri = converted;
            g_free(converted);
        }
    }
    ~BareCycle() {
        if (playbin) {
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(playbin);
        }
    }
    BareCycle(const BareCycle&) = delete;
    BareCycle& operator=(const BareCycle&) = delete;

    bool operator()() {
        if (!playbin || uri.empty()) {
            std::fprintf(stderr, "soak_open_close: no playbin for the file\n");
            return false;
        }
        // Nothing of the last cycle's position may count as this one playing.
        position = 0;
        sinceAsked.invalidate();
        g_object_set(playbin, "uri", uri.c_str(), nullptr);
        gst_element_set_state(playbin, GST_STATE_PAUSED);
        gint64 duration = 0;
        if (!Step("open", [this, &duration] {
                return Prerolled() && gst_element_query_duration(playbin, GST_FORMAT_TIME, &duration) &&
                       duration > 0;
            }))
            return false;
        if (!Play([this] { gst_element_set_state(playbin, GST_STATE_PLAYING); },
                  [this] { return Position() > 0; }))
            return false;
        const gint64 middle = duration / 2;
        gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                middle);
        if (!Step("seek", [this, middle] { return Position() >= middle - SeekSlackNs; }))
            return false;
        // Down to NULL also flushes the bus of this cycle's messages.
        return Step("close", [this] {
            return gst_element_set_state(playbin, GST_STATE_NULL) == GST_STATE_CHANGE_SUCCESS;
        });
    }

private:
    static constexpr gint64 SeekSlackNs = SeekSlackMs * GST_MSECOND;

    bool Prerolled() const {
        GstState state = GST_STATE_VOID_PENDING;
        return gst_element_get_state(playbin, &state, nullptr, 0) == GST_STATE_CHANGE_SUCCESS &&
               state == GST_STATE_PAUSED;
    }
    // The last position asked for, asked again when 50 ms have passed.
    gint64 Position() {
        if (!sinceAsked.isValid() || sinceAsked.hasExpired(50)) {
            sinceAsked.start();
            if (!gst_element_query_position(playbin, GST_FORMAT_TIME, &position))
                position = 0;
        }
        return position;
    }

    GstElement* playbin;
    std::string uri;
    gint64 position = 0;
    QElapsedTimer sinceAsked;
};

template <typename Cycle> int Soak(Cycle& cycle, int cycles) {
    for (int i = 0; i < cycles; ++i) {
        if (!cycle())
            return 1;
        std::printf("%ld\n", ResidentKiB());
        std::fflush(stdout);
    }
    std::fprintf(stderr, "soak_open_close: Play pressed twice in %d of %d cycles\n", cycle.Represses(),
                 cycles);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    gst_init(&argc, &argv);
    if (argc != 4 || (std::strcmp(argv[1], "component") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: soak_open_close component|bare FILE CYCLES\n");
        return 2;
    }
    const std::filesystem::path file = std::filesystem::absolute(argv[2]);
    const int cycles = std::atoi(argv[3]);
    if (std::strcmp(argv[1], "component") == 0) {
        ComponentCycle cycle(file);
        return Soak(cycle, cycles);
    }
    BareCycle cycle(file);
    return Soak(cycle, cycles);
}
