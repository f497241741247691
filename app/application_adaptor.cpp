#include "app/application_adaptor.h"

#include "remote/desktop_session.h"
#include "ui/browser/outside_path.h"
#include "ui/main_window.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <utility>

ApplicationAdaptor::ApplicationAdaptor(QString connectionName, QObject* exported)
    : QDBusAbstractAdaptor(exported), connection(std::move(connectionName)) {}

void ApplicationAdaptor::Serve(frmMP3Player& servedWindow) {
    window = &servedWindow;
}

void ApplicationAdaptor::Cancel(const QString& token) {
    cancelled.insert(token);
}

void ApplicationAdaptor::Activate(const QVariantMap&) {
    if (window)
        remote::RaiseWindow(*window);
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap& platform_data,
                              const QDBusMessage& message) {
    Hand(uris, true, platform_data, message);
}

// The action's parameters, when there are any, are the files' URIs, as Open takes them.
void ApplicationAdaptor::ActivateAction(const QString& action_name, const QVariantList& parameter,
                                        const QVariantMap& platform_data, const QDBusMessage& message) {
    if (action_name != QLatin1String(EditAction)) {
        Refuse(message, QDBusError::errorString(QDBusError::InvalidArgs),
               tr("Acción desconocida: %1").arg(action_name));
        return;
    }
    QStringList uris;
    for (const QVariant& value : parameter)
        uris << value.toString();
    Hand(uris, false, platform_data, message);
}

void ApplicationAdaptor::Refuse(const QDBusMessage& message, const QString& error, const QString& text) {
    message.setDelayedReply(true);
    QDBusConnection(connection).send(message.createErrorReply(error, text));
}

void ApplicationAdaptor::Hand(const QStringList& uris, bool play, const QVariantMap& platformData,
                              const QDBusMessage& message) {
    if (!window)
        return;
    if (!window->HandOverHeld())
        remote::RaiseWindow(*window);
    // As on the command line, the first is shown.
    if (uris.isEmpty() || uris.front().isEmpty())
        return;
    std::string argument = uris.front().toStdString();
    // Refused before the window is asked anything: a flood of them costs it no box, only the
    // first of them while no other box is up.
    if (!ui::NamesLocalFile(argument)) {
        window->RefuseHandedPath(uris.front());
        Refuse(message, QDBusError::errorString(QDBusError::InvalidArgs),
               tr("No es un archivo de este equipo: %1").arg(uris.front()));
        return;
    }
    // After the reply: a cancel the caller sent meanwhile arrives before this runs.
    const QString token = platformData.value(QLatin1String(RequestKey)).toString();
    QMetaObject::invokeMethod(
        this,
        [this, argument = std::move(argument), play, token] {
            if (!token.isEmpty() && cancelled.remove(token))
                return;
            if (window)
                window->ShowHandedPath(argument, play ? frmMP3Player::HandedPath::Play
                                                      : frmMP3Player::HandedPath::Show);
        },
        Qt::QueuedConnection);
}

HandOverAdaptor::HandOverAdaptor(ApplicationAdaptor& applicationAdaptor, QObject* exported)
    : QDBusAbstractAdaptor(exported), application(applicationAdaptor) {}

void HandOverAdaptor::Cancel(const QString& token) {
    application.Cancel(token);
}
