#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace playback {

class PlayerComponent;

// The player on the session bus under MPRIS2, so that media keys, the desktop's sound menu and
// playerctl drive it as they drive any player: org.mpris.MediaPlayer2.reproductor_mp3, or with
// ".instance<pid>" after it when another copy of the program holds that name. It goes on the bus
// once `window` has painted its first frame, so that the start-up does not wait for the bus;
// without a session bus the program goes on without it, silently.
class MprisService final : public QObject {
    Q_OBJECT
public:
    MprisService(PlayerComponent& component, QWidget& playerWindow, QObject* parent = nullptr);
    ~MprisService() override;

    QString BusName() const { return busName; } // empty until registered

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Register();

    PlayerComponent& player;
    QWidget& window;
    QString connectionName; // a connection of its own, closed with the service
    QString busName;
};

} // namespace playback
