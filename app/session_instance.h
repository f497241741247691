#pragma once

#include "app/command_line.h"

#include <QObject>
#include <QString>

class ApplicationAdaptor;
class frmMP3Player;

// One copy of the program per user session. The first start owns the program's id on the session
// bus and answers org.freedesktop.Application there (ApplicationAdaptor); a later start hands its
// paths to it, or asks it to come up, and ends.
class SessionInstance final : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,      // this start owns the id: it shows its window and answers for it
        HandedOver, // the running copy took the request: this start has nothing more to do
        Alone,      // no session bus, or no answer from the running copy in time: a window of its own
    };

    explicit SessionInstance(QObject* parent = nullptr);
    ~SessionInstance() override;

    Start Claim(const CommandLine& line);
    // The window the bus reaches from now on; only after Claim answered First.
    void Serve(frmMP3Player& window);

private:
    QString connectionName;
    ApplicationAdaptor* adaptor = nullptr;
};

// The object path of the application's interface: its id with "/" for ".".
QString ApplicationObjectPath(const QString& appId);
// A command-line argument as a URI the running copy can take: a path (relative to this start's
// working folder) becomes a file:// URI with its bytes kept; a URI is passed on as written.
QString ArgumentAsUri(const std::string& argument);
