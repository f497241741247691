#include "playback/backend/media_back_end.h"
#include "playback/player_back_end.h"

#include <QObject>

namespace playback {

// The module's root object: makes the Qt Multimedia back end.
class MediaBackEndPlugin final : public QObject, public PlayerBackEndFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PlaybackPlayerBackEndFactory_iid)
    Q_INTERFACES(playback::PlayerBackEndFactory)
public:
    std::unique_ptr<PlayerBackEnd> Create(PlayerBackEndEvents& events, int volume, bool muted) override {
        return std::make_unique<MediaBackEnd>(events, volume, muted);
    }
};

} // namespace playback

#include "back_end_plugin.moc"
