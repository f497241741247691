#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace player {
class PlayerComponent;
}

namespace remote {

struct WindowRequests;

// Where MPRIS2 puts a player's object on the bus: the service exports its adaptors there, and the
// remote control's change signals come from there.
inline QString MprisObjectPath() {
    return QStringLiteral("/org/mpris/MediaPlayer2");
}

// org.mpris.MediaPlayer2.Player: the player's remote control. It asks the component what its own
// controls ask, so that a pause from the sound menu shows on the play button, and tells the bus of
// every change of status, track, volume and capabilities (PropertiesChanged). The position is read
// when it is asked for: nothing is polled.
class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ fileOpen)
    Q_PROPERTY(bool CanSeek READ fileOpen)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    // `windowRequests` outlives the adaptor.
    MprisPlayerAdaptor(player::PlayerComponent& component, const WindowRequests& windowRequests,
                       QDBusConnection bus, QObject* exported);

    QString playbackStatus() const;
    double rate() const { return 1.0; }
    void setRate(double) {} // one speed only
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const; // microseconds
    bool canGoNext() const { return false; }
    bool canGoPrevious() const { return false; }
    bool fileOpen() const;
    bool canPlay() const; // a file is open, or one is chosen in the window
    bool canControl() const { return true; }
    // Tells the bus what changed since it last heard (PropertiesChanged).
    void TellChanges();

public slots:
    void Next() {}
    void Previous() {}
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    void OpenUri(const QString& Uri, const QDBusMessage& message);

signals:
    void Seeked(qlonglong Position); // microseconds, as the D-Bus interface names its arguments

private:
    // What PropertiesChanged last told the bus, so that only changes are sent; the state itself is
    // the component's.
    struct Told {
        QString status;
        QVariantMap metadata;
        double volume = 0.0;
        bool open = false;
        bool canPlay = false;
    };
    Told Current() const;
    void Player_OpenStateChanged();
    void ReadTrack();

    player::PlayerComponent& player;
    const WindowRequests& requests;
    QDBusConnection connection;
    // The open file's track: its number in this run and what its ID3v1 tag names.
    quint64 trackNumber = 0;
    QString title, artist, album, url;
    Told toldBus;
};

} // namespace remote
