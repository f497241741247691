#pragma once

#include <QDBusAbstractAdaptor>
#include <QPointer>
#include <QSet>
#include <QString>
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
// edits) never holds the caller; a URI that names no file of this machine is refused at once.
class ApplicationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    // The desktop action, and --edit: a file is shown and not played.
    static constexpr const char* EditAction = "edit";
    // What a later start adds to the platform data: the request's token, which it cancels when it
    // gives up waiting (HandOverAdaptor::Cancel).
    static constexpr const char* RequestKey = "x-reproductor-mp3-request";

    // Replies go out on the connection of that name.
    ApplicationAdaptor(QString connectionName, QObject* exported);

    // The window that answers from now on; until then calls change nothing.
    void Serve(frmMP3Player& window);
    // A later start gave up waiting for the request `token`: it is not shown if it has not been.
    void Cancel(const QString& token);

public slots:
    void Activate(const QVariantMap& platform_data);
    void Open(const QStringList& uris, const QVariantMap& platform_data, const QDBusMessage& message);
    void ActivateAction(const QString& action_name, const QVariantList& parameter,
                        const QVariantMap& platform_data, const QDBusMessage& message);

private:
    void Hand(const QStringList& uris, bool play, const QVariantMap& platformData,
              const QDBusMessage& message);
    void Refuse(const QDBusMessage& message, const QString& error, const QString& text);

    QString connection;
    QPointer<frmMP3Player> window;
    QSet<QString> cancelled;
};

// Beside the standard interface, what only the program's own later starts call.
class HandOverAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.dorsk.ReproductorMP3.HandOver")

public:
    HandOverAdaptor(ApplicationAdaptor& application, QObject* exported);

public slots:
    void Cancel(const QString& token);

private:
    ApplicationAdaptor& application;
};
