#include "app/session_instance.h"

#include "app/application_adaptor.h"
#include "remote/session_bus_connector.h"
#include "ui/browser/outside_path.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>

namespace {

const QString AppId = QStringLiteral(MP3_APP_ID);
const QString Interface = QStringLiteral("org.freedesktop.Application");
const QString HandOverInterface = QStringLiteral("io.github.dorsk.ReproductorMP3.HandOver");
// How long a later start waits for the running copy before it opens a window of its own.
constexpr int AnswerMilliseconds = 1000;

// What the launcher that started us knows of the start, so that the running window may take the
// focus the way a new one would.
QVariantMap PlatformData() {
    QVariantMap data;
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    if (const QString id = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), id);
    return data;
}

// The running copy's answer to what this start was asked on its command line.
QDBusMessage RequestFor(const CommandLine& line) {
    const QString path = ApplicationObjectPath(AppId);
    QStringList uris;
    for (const std::string& argument : line.paths) {
        if (!argument.empty()) // a launcher's empty field code
            uris << ArgumentAsUri(argument);
    }
    if (uris.isEmpty())
        return QDBusMessage::createMethodCall(AppId, path, Interface, QStringLiteral("Activate"))
               << PlatformData();
    if (line.editOnly) {
        QVariantList parameter;
        for (const QString& uri : uris)
            parameter << uri;
        return QDBusMessage::createMethodCall(AppId, path, Interface, QStringLiteral("ActivateAction"))
               << QString::fromLatin1(ApplicationAdaptor::EditAction) << QVariant::fromValue(parameter)
               << PlatformData();
    }
    return QDBusMessage::createMethodCall(AppId, path, Interface, QStringLiteral("Open"))
           << uris << PlatformData();
}

// Whether the running copy took the request: it answered, if only to refuse what it was handed (the
// refusal is its own to show). No owner, no answer in time or a closed connection is no answer.
bool RunningCopyAnswered(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    return reply.type() == QDBusMessage::ErrorMessage &&
           reply.errorName() == QDBusError::errorString(QDBusError::InvalidArgs);
}

} // namespace

QString ApplicationObjectPath(const QString& appId) {
    return QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

QString ArgumentAsUri(const std::string& argument) {
    if (ui::IsUriArgument(argument))
        return QString::fromUtf8(argument);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
    // ".." stays for the running copy to resolve through the file system, as it does its own.
    const QByteArray native = QByteArray::fromStdString(error ? argument : absolute.native());
    return QStringLiteral("file://") + QString::fromLatin1(native.toPercentEncoding("/"));
}

SessionInstance::SessionInstance(QObject* parent) : QObject(parent) {}

// What the bus's thread learns while Claim waits for it.
struct SessionInstance::Claiming {
    std::mutex lock;
    std::condition_variable changed;
    bool looked = false;        // the bus answered, or did not, at the first look
    bool asking = false;        // the running copy is being asked, within the deadline
    bool requested = false;     // the bus answered the request for the id, or it went nowhere
    std::optional<Start> start; // settled: Claim returns it, and nothing later changes it
    std::atomic<bool> ownsId = false;

    void Settle(Start outcome) {
        {
            const std::lock_guard held(lock);
            asking = false;
            if (!start)
                start = outcome;
        }
        changed.notify_all();
    }
    void Looked(bool answered) {
        {
            const std::lock_guard held(lock);
            looked = true;
        }
        // A socket that refuses, or a bus that is silent for the whole bound: a window of its own.
        if (!answered)
            Settle(Start::Alone);
        else
            changed.notify_all();
    }
    // Whether the running copy may still be asked: Claim has not given up on the bus.
    bool BeginAsking() {
        bool begun = false;
        {
            const std::lock_guard held(lock);
            requested = true;
            asking = !start;
            begun = asking;
        }
        changed.notify_all();
        return begun;
    }
    void Requested() {
        {
            const std::lock_guard held(lock);
            requested = true;
        }
        changed.notify_all();
    }
};

SessionInstance::~SessionInstance() = default;

SessionInstance::Start SessionInstance::Claim(const CommandLine& line) {
    Begin(line);
    return Outcome();
}

void SessionInstance::Begin(const CommandLine& line) {
    if (remote::SessionBusAddress().empty())
        return;
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerMilliseconds);
    claiming = std::make_shared<Claiming>();
    const QString name = QStringLiteral("application-%1").arg(reinterpret_cast<quintptr>(this));
    // The objects live on the window's thread; the bus's thread only puts them on the bus.
    auto* exported = new QObject(this);
    adaptor = new ApplicationAdaptor(name, exported);
    new HandOverAdaptor(*adaptor, exported);
    QDBusMessage request = RequestFor(line);
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<QVariant> arguments = request.arguments();
    QVariantMap platform = arguments.back().toMap();
    platform.insert(QLatin1String(ApplicationAdaptor::RequestKey), token);
    arguments.back() = platform;
    request.setArguments(arguments);

    connector = std::make_unique<remote::SessionBusConnector>(
        name,
        [claiming = claiming, exported, request, token, deadline = deadline](QDBusConnection connection) {
            // The object is there before the id, so that no call finds the id without it.
            if (!connection.registerObject(ApplicationObjectPath(AppId), exported,
                                           QDBusConnection::ExportAdaptors))
                return;
            QObject::connect(connection.interface(), &QDBusConnectionInterface::serviceRegistered,
                             connection.interface(), [claiming](const QString& service) {
                                 if (service == AppId)
                                     claiming->ownsId = true;
                             });
            const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> queued =
                connection.interface()->registerService(AppId, QDBusConnectionInterface::QueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
            if (!queued.isValid()) {
                claiming->Requested();
                return;
            }
            if (queued.value() == QDBusConnectionInterface::ServiceRegistered) {
                claiming->ownsId = true;
                claiming->Settle(Start::First);
                return;
            }
            // In the queue behind the running copy: it is asked, unless this copy is up already.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !claiming->BeginAsking())
                return;
            const bool answered =
                RunningCopyAnswered(connection.call(request, QDBus::Block, static_cast<int>(left.count())));
            claiming->Settle(answered ? Start::HandedOver : Start::Alone);
            // A running copy that resumes late finds the request cancelled.
            if (!answered)
                connection.call(QDBusMessage::createMethodCall(AppId, ApplicationObjectPath(AppId),
                                                               HandOverInterface, QStringLiteral("Cancel"))
                                    << token,
                                QDBus::NoBlock);
        },
        [claiming = claiming](bool answered) { claiming->Looked(answered); });

    std::unique_lock held(claiming->lock);
    claiming->changed.wait_until(held, deadline, [this] { return claiming->looked; });
}

bool SessionInstance::RunningCopyFound() {
    if (!claiming)
        return false;
    std::unique_lock held(claiming->lock);
    claiming->changed.wait_until(
        held, deadline, [this] { return claiming->start || claiming->asking || claiming->requested; });
    return claiming->asking || claiming->start == Start::HandedOver;
}

SessionInstance::Start SessionInstance::Outcome() {
    if (!claiming)
        return Start::Alone;
    std::unique_lock held(claiming->lock);
    // A question to the running copy under way is waited for to its end: it has the same deadline.
    claiming->changed.wait_until(held, deadline, [this] { return claiming->start || claiming->asking; });
    claiming->changed.wait(held, [this] { return !claiming->asking; });
    if (!claiming->start)
        claiming->start = Start::Alone;
    return *claiming->start;
}

void SessionInstance::Serve(frmMP3Player& window) {
    if (adaptor)
        adaptor->Serve(window);
}

bool SessionInstance::BusAnswered() const {
    return connector && connector->Answered();
}

bool SessionInstance::OwnsId() const {
    return claiming && claiming->ownsId;
}
