#include "app/session_instance.h"

#include "app/application_adaptor.h"
#include "remote/desktop_session.h"
#include "ui/browser/outside_path.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <filesystem>

namespace {

const QString AppId = QStringLiteral(MP3_APP_ID);
const QString Interface = QStringLiteral("org.freedesktop.Application");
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

SessionInstance::~SessionInstance() {
    if (!connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName); // the bus frees the id with it
}

SessionInstance::Start SessionInstance::Claim(const CommandLine& line) {
    if (!remote::SessionBusExists())
        return Start::Alone;
    const QString name = QStringLiteral("application-%1").arg(reinterpret_cast<quintptr>(this));
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (!connection.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return Start::Alone;
    }
    connectionName = name;
    // The object is there before the id, so that no call finds the id without it.
    auto* exported = new QObject(this);
    adaptor = new ApplicationAdaptor(connection, exported);
    if (connection.registerObject(ApplicationObjectPath(AppId), exported, QDBusConnection::ExportAdaptors) &&
        connection.interface()
                ->registerService(AppId, QDBusConnectionInterface::DontQueueService,
                                  QDBusConnectionInterface::DontAllowReplacement)
                .value() == QDBusConnectionInterface::ServiceRegistered)
        return Start::First;

    const QDBusMessage reply = connection.call(RequestFor(line), QDBus::Block, AnswerMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage ? Start::HandedOver : Start::Alone;
}

void SessionInstance::Serve(frmMP3Player& window) {
    if (adaptor)
        adaptor->Serve(window);
}
