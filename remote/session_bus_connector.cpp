#include "remote/session_bus_connector.h"

#include "remote/desktop_session.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace remote {
namespace {

using Clock = std::chrono::steady_clock;

// How often a silent bus is looked at again, and how long each look waits for it.
constexpr std::chrono::seconds LookAgain{2};
constexpr std::chrono::milliseconds LookBound{1000};
// A look is cut into slices this long, so that the program never waits longer to end.
constexpr std::chrono::milliseconds Slice{50};

class Socket {
public:
    Socket() : descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Get() const { return descriptor; }

private:
    int descriptor;
};

// Waits for `events` on the socket until `deadline`, a slice at a time; false on time or stop.
bool WaitFor(int descriptor, short events, Clock::time_point deadline, const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{descriptor, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, Slice).count()));
        if (ready > 0)
            return (watched.revents & events) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

// The socket a unix: address names, from its "path=" or "abstract=" key (D-Bus escapes bytes as
// %XX there); nothing for any other transport.
std::optional<sockaddr_un> UnixSocket(const QByteArray& transport, socklen_t& length) {
    if (!transport.startsWith("unix:"))
        return std::nullopt;
    for (const QByteArray& pair : transport.mid(5).split(',')) {
        const bool abstract = pair.startsWith("abstract=");
        if (!abstract && !pair.startsWith("path="))
            continue;
        const QByteArray where = QByteArray::fromPercentEncoding(pair.mid(pair.indexOf('=') + 1));
        sockaddr_un socketAddress{};
        socketAddress.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0; // an abstract name starts with a NUL
        if (where.isEmpty() ||
            static_cast<std::size_t>(where.size()) + offset >= sizeof socketAddress.sun_path)
            return std::nullopt;
        std::memcpy(socketAddress.sun_path + offset, where.constData(),
                    static_cast<std::size_t>(where.size()));
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                        static_cast<std::size_t>(where.size()) + (abstract ? 0 : 1));
        return socketAddress;
    }
    return std::nullopt;
}

} // namespace

std::string SessionBusAddress() {
    if (const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS"); !address.isEmpty())
        return address.toStdString();
    if (!SessionBusExists())
        return {};
    return "unix:path=" +
           QByteArray(qgetenv("XDG_RUNTIME_DIR") + "/bus").toPercentEncoding("/").toStdString();
}

bool SessionBusAnswers(const std::string& address, std::chrono::milliseconds bound,
                       const std::stop_token& stop) {
    const Clock::time_point deadline = Clock::now() + bound;
    // libdbus takes the first transport of the list that it can reach; so does this look.
    for (const QByteArray& transport : QByteArray::fromStdString(address).split(';')) {
        socklen_t length = 0;
        const std::optional<sockaddr_un> where = UnixSocket(transport, length);
        if (!where)
            return !transport.isEmpty();
        const Socket socket;
        if (socket.Get() < 0)
            return false;
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&*where), length) != 0 &&
            errno != EINPROGRESS && errno != EAGAIN)
            continue;
        if (!WaitFor(socket.Get(), POLLOUT, deadline, stop))
            return false;
        // The credentials byte, then an authentication as this user; any line back is an answer.
        const QByteArray hello =
            QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
        if (::send(socket.Get(), hello.constData(), static_cast<std::size_t>(hello.size()), MSG_NOSIGNAL) !=
            hello.size())
            continue;
        QByteArray answer;
        while (!answer.contains('\n')) {
            if (!WaitFor(socket.Get(), POLLIN, deadline, stop))
                return false;
            char buffer[256];
            const ssize_t got = ::recv(socket.Get(), buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            answer.append(buffer, got);
        }
        if (answer.startsWith("OK ") || answer.startsWith("REJECTED"))
            return true;
    }
    return false;
}

SessionBusConnector::SessionBusConnector(QString connectionName,
                                         std::function<void(QDBusConnection)> connected,
                                         std::function<void(bool answered)> looked)
    : name(std::move(connectionName)) {
    const std::string address = SessionBusAddress();
    if (address.empty())
        return; // no bus: nothing to wait for
    worker = std::jthread([this, address, connected = std::move(connected),
                           looked = std::move(looked)](const std::stop_token& stop) {
        std::mutex pause;
        std::condition_variable_any resumed;
        while (!stop.stop_requested()) {
            answered = SessionBusAnswers(address, LookBound, stop);
            if (looked)
                looked(answered);
            if (answered)
                break;
            std::unique_lock lock(pause);
            resumed.wait_for(lock, stop, LookAgain, [] { return false; });
        }
        if (stop.stop_requested())
            return;
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(address), name);
        if (!connection.isConnected())
            return;
        connected(connection);
    });
}

SessionBusConnector::~SessionBusConnector() {
    if (worker.joinable()) {
        worker.request_stop();
        worker.join();
    }
    QDBusConnection::disconnectFromBus(name); // the bus frees its names with it
}

} // namespace remote
