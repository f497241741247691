#include "playback/backend/gst_back_end.h"
#include "playback/player_back_end.h"

#include <QObject>

#include <gst/gst.h>

namespace playback {

// The module's root object: starts GStreamer and makes the back end on it.
class GstBackEndPlugin final : public QObject, public PlayerBackEndFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PlaybackPlayerBackEndFactory_iid)
    Q_INTERFACES(playback::PlayerBackEndFactory)
public:
    std::unique_ptr<PlayerBackEnd> Create(PlayerBackEndEvents& events, int volume, bool muted) override {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            qWarning("reproductor-mp3: GStreamer cannot start: %s", error != nullptr ? error->message : "");
            g_clear_error(&error);
            return nullptr;
        }
        return std::make_unique<GstBackEnd>(events, volume, muted);
    }
};

} // namespace playback

#include "back_end_plugin.moc"
