#include "remote/mpris_service.h"

#include "player/player_component.h"

#include "remote/desktop_session.h"
#include "remote/mpris_player_adaptor.h"
#include "remote/mpris_root_adaptor.h"

#include <QCoreApplication>
#include <QDBusConnection>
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

MprisService::~MprisService() {
    if (!connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(connectionName); // the bus frees the name with it
    }
}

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
    if (!SessionBusExists()) {
        return;
    }
    const QString name = QStringLiteral("mpris-%1").arg(reinterpret_cast<quintptr>(this));
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (!connection.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return;
    }
    connectionName = name;
    auto* exported = new QObject(this);
    new MprisRootAdaptor(window, exported);
    playerAdaptor = new MprisPlayerAdaptor(player, requests, connection, exported);
    if (!connection.registerObject(MprisObjectPath(), exported, QDBusConnection::ExportAdaptors)) {
        return;
    }
    for (const QString& candidate :
         {ServiceName, ServiceName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())}) {
        if (connection.registerService(candidate)) {
            busName = candidate;
            return;
        }
    }
}

} // namespace remote
