#include "remote/mpris_service.h"

#include "player/player_component.h"

#include "remote/desktop_session.h"
#include "remote/mpris_player_adaptor.h"
#include "remote/mpris_root_adaptor.h"
#include "remote/session_bus_connector.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace remote {

using player::PlayerComponent;

namespace {

const QString ServiceName = QStringLiteral("org.mpris.MediaPlayer2.reproductor_mp3");

} // namespace

MprisService::MprisService(PlayerComponent& component, QWidget& playerWindow, QObject* parent)
    : QObject(parent), player(component), window(playerWindow) {
    window.installEventFilter(this);
}

void MprisService::Serve(WindowRequests windowRequests) {
    requests = std::move(windowRequests);
}

void MprisService::ChosenFileChanged() {
    if (playerAdaptor) {
        playerAdaptor->TellChanges();
    }
}

MprisService::~MprisService() = default; // the connector closes the connection, and the bus frees the name

// The frame is painted when the window system first exposes the window, whichever of its widgets
// draws it; the window's own handle exists once it is shown.
bool MprisService::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window && event->type() == QEvent::Show) {
        window.removeEventFilter(this);
        if (QWindow* handle = window.windowHandle()) {
            handle->installEventFilter(this);
        }
    } else if (auto* handle = qobject_cast<QWindow*>(watched);
               handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        // The frame is drawn once this event is handled: the bus is spoken to on the next turn.
        QMetaObject::invokeMethod(this, &MprisService::Register, Qt::QueuedConnection);
    }
    return false;
}

void MprisService::Register() {
    const QString name = QStringLiteral("mpris-%1").arg(reinterpret_cast<quintptr>(this));
    // Put on the bus back on the window's thread; the connector's thread ends before this object.
    connector = std::make_unique<SessionBusConnector>(name, [this](QDBusConnection connection) {
        QMetaObject::invokeMethod(
            this, [this, connection] { Publish(connection); }, Qt::QueuedConnection);
    });
}

void MprisService::Publish(QDBusConnection connection) {
    auto* exported = new QObject(this);
    new MprisRootAdaptor(window, exported);
    playerAdaptor = new MprisPlayerAdaptor(player, requests, connection, exported);
    if (!connection.registerObject(MprisObjectPath(), exported, QDBusConnection::ExportAdaptors)) {
        return;
    }
    RequestName(
        connection,
        {ServiceName, ServiceName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())});
}

// Asked without waiting: a bus that falls silent now holds no window.
void MprisService::RequestName(const QDBusConnection& connection, QStringList candidates) {
    if (candidates.isEmpty()) {
        return;
    }
    const QString candidate = candidates.takeFirst();
    constexpr uint DoNotQueue = 4;
    constexpr uint PrimaryOwner = 1;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << candidate << DoNotQueue;
    auto* answer = new QDBusPendingCallWatcher(connection.asyncCall(request), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, connection, candidate, candidates](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isValid() && reply.value() == PrimaryOwner) {
                    busName = candidate;
                } else {
                    RequestName(connection, candidates);
                }
            });
}

} // namespace remote
