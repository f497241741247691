#pragma once

#include <QDBusConnection>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace remote {

// Whether the session bus at `address` (the form of DBUS_SESSION_BUS_ADDRESS) takes part in a
// connection's first exchange within `bound`: a bus daemon that is stopped, or a socket that
// accepts and never answers, does not. Only unix sockets are looked at; any other transport is
// taken as answering, as libdbus would try it.
bool SessionBusAnswers(const std::string& address, std::chrono::milliseconds bound,
                       const std::stop_token& stop = {});

// The session bus's address as libdbus would find it; empty when the session has no bus.
std::string SessionBusAddress();

// A connection of its own to the session bus, made on a thread of its own: libdbus's handshake
// waits for as long as the bus stays silent, and Qt's bus thread with it, so Qt is asked to
// connect only once the bus has answered; until then it is looked at again every few seconds.
// `connected` runs on that thread, once, with the connection up; nothing runs without a bus. The
// address is read once, when the connector is made.
class SessionBusConnector {
public:
    // `looked` (when given) is told, on the connector's thread, how each look at the bus ended.
    SessionBusConnector(QString connectionName, std::function<void(QDBusConnection)> connected,
                        std::function<void(bool answered)> looked = {});
    // Whether the bus has answered the connector's look at it yet.
    bool Answered() const { return answered; }
    ~SessionBusConnector(); // stops looking, and closes the connection made
    SessionBusConnector(const SessionBusConnector&) = delete;
    SessionBusConnector& operator=(const SessionBusConnector&) = delete;

private:
    QString name;
    std::atomic<bool> answered = false;
    std::jthread worker;
};

} // namespace remote
