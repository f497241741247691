#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;
class QWidget;

namespace player {
class PlayerComponent;
}

namespace remote {

class SessionBusConnector;

// What the remote control asks of the window beyond its player; an empty member refuses.
struct WindowRequests {
    // Shows and plays the MP3 file that a file:// URI names, once `answer` has been told nothing
    // (std::nullopt); why it cannot, in Spanish, otherwise. The disk is asked off the window's
    // thread, so that the answer may come later.
    using Answer = std::function<void(const std::optional<QString>& refusal)>;
    std::function<void(const QString& uri, Answer answer)> openUri;
    // Whether a file is chosen in the window, and opening and playing it.
    std::function<bool()> fileChosen;
    std::function<void()> playChosen;
};

// The player on the session bus under MPRIS2, so that media keys, the desktop's sound menu and
// playerctl drive it as they drive any player: org.mpris.MediaPlayer2.reproductor_mp3, or with
// ".instance<pid>" after it when another copy of the program holds that name. It goes on the bus
// once `window` has painted its first frame, so that the start-up does not wait for the bus, and
// is connected off the window's thread (SessionBusConnector): a silent bus holds nothing, and the
// player comes on the bus once it answers; without a session bus the program goes on without it,
// silently.
class MprisService final : public QObject {
    Q_OBJECT
public:
    MprisService(player::PlayerComponent& component, QWidget& playerWindow, QObject* parent = nullptr);
    ~MprisService() override;

    QString BusName() const { return busName; } // empty until registered

    // What OpenUri, and Play with nothing open, ask of the window; given before it is shown.
    void Serve(WindowRequests windowRequests);
    // The window's chosen file changed: CanPlay may have too.
    void ChosenFileChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Register();
    void Publish(QDBusConnection connection);
    void RequestName(const QDBusConnection& connection, QStringList candidates);

    player::PlayerComponent& player;
    WindowRequests requests;
    class MprisPlayerAdaptor* playerAdaptor = nullptr;
    QWidget& window;
    std::unique_ptr<SessionBusConnector> connector; // a connection of its own, closed with the service
    QString busName;
};

} // namespace remote
