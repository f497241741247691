#include "player/gstreamer/gst_back_end.h"
#include "player/gstreamer/running_workers.h"
#include "player/player_back_end.h"

#include <QObject>

#include <dlfcn.h>

#include <chrono>
#include <memory>

namespace player {
namespace {

// A pipeline's thread may outlive the back end that started it; the module it runs in stays
// mapped however the program unloads it.
void PinThisModule() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<const void*>(&PinThisModule), &self) != 0 && self.dli_fname != nullptr) {
        dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // never closed, on purpose
    }
}

// How long the program's end waits for pipelines still going down, as a player's engine does.
constexpr std::chrono::milliseconds QuitWaitsAtMost{1000};

} // namespace

// The module's root object: makes the back end. The program deletes it
// when it unloads the module, at its end.
class GstBackEndPlugin final : public QObject, public PlayerBackEndFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PlaybackPlayerBackEndFactory_iid)
    Q_INTERFACES(player::PlayerBackEndFactory)
public:
    GstBackEndPlugin() { PinThisModule(); }
    ~GstBackEndPlugin() override {
        if (!threads->WaitUntilNone(QuitWaitsAtMost)) {
            qWarning("reproductor-mp3: a GStreamer pipeline was still going down at the end");
        }
    }

    // GStreamer starts on the first pipeline's thread: on a new account or after a plugin was
    // installed it builds its registry first, which takes a third of a second.
    std::unique_ptr<PlayerBackEnd> Create(PlayerBackEndEvents& events) override {
        return std::make_unique<GstBackEnd>(events, threads);
    }

private:
    const std::shared_ptr<RunningWorkers> threads = std::make_shared<RunningWorkers>();
};

} // namespace player

#include "back_end_plugin.moc"
