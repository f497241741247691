#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <vector>

class QDBusMessage;
class frmMP3Player;

// org.freedesktop.Application on the program's id: how a file manager (DBusActivatable=true), a
// launcher and a later start of the program reach the running window. Every call is answered at
// once and the window does the work afterwards, so that a question the window asks (unsaved tag
// edits) never holds the caller.
class ApplicationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    // The desktop action, and --edit: a file is shown and not played.
    static constexpr const char* EditAction = "edit";

    ApplicationAdaptor(QDBusConnection bus, QObject* exported);

    // The window that answers from now on; until then calls change nothing.
    void Serve(frmMP3Player& window);

public slots:
    void Activate(const QVariantMap& platform_data);
    void Open(const QStringList& uris, const QVariantMap& platform_data);
    void ActivateAction(const QString& action_name, const QVariantList& parameter,
                        const QVariantMap& platform_data, const QDBusMessage& message);

private:
    void Hand(std::vector<std::string> arguments, bool play);

    QDBusConnection connection;
    QPointer<frmMP3Player> window;
};
