#pragma once

#include "app/command_line.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class ApplicationAdaptor;
class frmMP3Player;

namespace remote {
class SessionBusConnector;
}

// One copy of the program per user session. The first start owns the program's id on the session
// bus and answers org.freedesktop.Application there (ApplicationAdaptor); a later start hands its
// paths to it, or asks it to come up, and ends. The bus is reached off the window's thread, and
// never waited for longer than about a second: a copy that had to come up on its own (a silent bus,
// a running copy that does not answer) stays in the bus's queue for the id and takes it when the
// copy holding it goes, or once the bus answers.
class SessionInstance final : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,      // this start owns the id: it shows its window and answers for it
        HandedOver, // the running copy took the request: this start has nothing more to do
        Alone,      // no session bus, or no answer in time: a window of its own
    };

    explicit SessionInstance(QObject* parent = nullptr);
    ~SessionInstance() override;

    // Begin starts the claim and waits until the bus has answered, at most about a second (the
    // window may then be made while the rest is under way, off its thread); Outcome waits for the
    // rest, within the same second. Claim does both.
    void Begin(const CommandLine& line);
    Start Outcome();
    Start Claim(const CommandLine& line);
    // The window the bus reaches from now on; only after Claim answered First or Alone.
    void Serve(frmMP3Player& window);

    // Whether this copy holds the id on the bus now.
    bool OwnsId() const;
    // Whether the session has a bus, and whether it answered at all during the claim.
    bool BusFound() const { return connector != nullptr; }
    // Whether another copy holds the program's id and is being asked to take this start's paths:
    // waits for the bus's answer to the request for the id, within the claim's bound.
    bool RunningCopyFound();
    bool BusAnswered() const;

private:
    struct Claiming;
    std::shared_ptr<Claiming> claiming; // shared with the bus's thread
    ApplicationAdaptor* adaptor = nullptr;
    std::unique_ptr<remote::SessionBusConnector> connector;
    std::chrono::steady_clock::time_point deadline;
};

// The object path of the application's interface: its id with "/" for ".".
QString ApplicationObjectPath(const QString& appId);
// A command-line argument as a URI the running copy can take: a path (relative to this start's
// working folder) becomes a file:// URI with its bytes kept; a URI is passed on as written.
QString ArgumentAsUri(const std::string& argument);
