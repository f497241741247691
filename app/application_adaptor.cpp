#include "app/application_adaptor.h"

#include "remote/desktop_session.h"
#include "ui/main_window.h"

#include <QDBusMessage>

#include <utility>

ApplicationAdaptor::ApplicationAdaptor(QDBusConnection bus, QObject* exported)
    : QDBusAbstractAdaptor(exported), connection(std::move(bus)) {}

void ApplicationAdaptor::Serve(frmMP3Player& servedWindow) {
    window = &servedWindow;
}

void ApplicationAdaptor::Activate(const QVariantMap&) {
    Hand({}, false);
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&) {
    std::vector<std::string> arguments;
    for (const QString& uri : uris)
        arguments.push_back(uri.toStdString());
    Hand(std::move(arguments), true);
}

// The action's parameters, when there are any, are the files' URIs, as Open takes them.
void ApplicationAdaptor::ActivateAction(const QString& action_name, const QVariantList& parameter,
                                        const QVariantMap&, const QDBusMessage& message) {
    if (action_name != QLatin1String(EditAction)) {
        message.setDelayedReply(true);
        connection.send(
            message.createErrorReply(QDBusError::InvalidArgs, tr("Acción desconocida: %1").arg(action_name)));
        return;
    }
    std::vector<std::string> arguments;
    for (const QVariant& value : parameter)
        arguments.push_back(value.toString().toStdString());
    Hand(std::move(arguments), false);
}

void ApplicationAdaptor::Hand(std::vector<std::string> arguments, bool play) {
    if (!window)
        return;
    remote::RaiseWindow(*window);
    if (arguments.empty())
        return;
    // As on the command line, the first is shown.
    QMetaObject::invokeMethod(
        window,
        [shown = window, argument = std::move(arguments.front()), play] {
            shown->ShowHandedPath(argument,
                                  play ? frmMP3Player::HandedPath::Play : frmMP3Player::HandedPath::Show);
        },
        Qt::QueuedConnection);
}
