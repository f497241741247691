#pragma once

#include "text/program_name.h"

#include <QDBusAbstractAdaptor>
#include <QStringList>

class QWidget;

namespace remote {

// org.mpris.MediaPlayer2, what the desktop tells of the player: its name, its menu entry, and the
// way to bring its window up. The program does not end from outside: closing asks the user first.
class MprisRootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    MprisRootAdaptor(QWidget& playerWindow, QObject* exported);

    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return text::ProgramName(); }
    QString desktopEntry() const;
    // What OpenUri takes: local MP3 files.
    QStringList supportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList supportedMimeTypes() const {
        return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-mp3")};
    }

public slots:
    void Raise();
    void Quit() {} // CanQuit is false

private:
    QWidget& window;
};

} // namespace remote
