#pragma once

// A back end that plays nothing: it records what the component asks of it and reports the back
// end's events only when a test raises them, so that the component's logic is tested without a
// media framework and without waiting on a clock. It is built as a module of its own, which the
// component loads as it loads the real one; the test reaches the same module's FakeBackEndModule.

#include "player/file_source.h"
#include "player/player_back_end.h"

#include <QStringList>
#include <QtPlugin>

#include <optional>
#include <utility>
#include <vector>

namespace test {

class FakeBackEnd final : public player::PlayerBackEnd {
public:
    // `made` points to this back end while it lives.
    FakeBackEnd(player::PlayerBackEndEvents& backEndEvents, FakeBackEnd*& made)
        : events(backEndEvents), madeSlot(made) {
        madeSlot = this;
    }
    ~FakeBackEnd() override {
        if (madeSlot == this) {
            madeSlot = nullptr;
        }
    }
    FakeBackEnd(const FakeBackEnd&) = delete;
    FakeBackEnd& operator=(const FakeBackEnd&) = delete;

    void Prepare() override { calls << QStringLiteral("Prepare"); }
    player::OpenTicket Open(player::FileSource source, qint64 estimatedDuration, int volume, bool muted,
                            bool play) override {
        calls << QStringLiteral("Open:%1:%2:%3:%4")
                     .arg(estimatedDuration)
                     .arg(volume)
                     .arg(muted ? QStringLiteral("muted") : QStringLiteral("sound"))
                     .arg(play ? QStringLiteral("play") : QStringLiteral("paused"));
        file.emplace(std::move(source));
        duration = estimatedDuration;
        position = 0;
        return ++ticket;
    }
    void Close() override {
        calls << QStringLiteral("Close");
        file.reset();
    }
    void Play() override { calls << QStringLiteral("Play"); }
    void Pause() override { calls << QStringLiteral("Pause"); }
    void Stop() override { calls << QStringLiteral("Stop"); }
    void Seek(qint64 milliseconds) override { calls << QStringLiteral("Seek:%1").arg(milliseconds); }
    void SetVolume(int percent) override { calls << QStringLiteral("SetVolume:%1").arg(percent); }
    void SetMuted(bool muted) override {
        calls << (muted ? QStringLiteral("SetMuted:true") : QStringLiteral("SetMuted:false"));
    }
    void SetDuration(qint64 milliseconds, std::vector<tag::SeekPoint> table) override {
        calls << QStringLiteral("SetDuration:%1").arg(milliseconds);
        duration = milliseconds;
        seekTable = std::move(table);
    }
    qint64 Duration() const override { return duration; }
    qint64 Position() const override { return position; }

    // The calls of `name` ("Open", "Seek", "Play"...), with their arguments, in order.
    QStringList Calls(const QString& name) const {
        QStringList found;
        for (const QString& call : calls) {
            if (call == name || call.startsWith(name + QLatin1Char(':'))) {
                found << call;
            }
        }
        return found;
    }
    int Descriptor() const { return file ? file->Descriptor() : -1; }

    player::PlayerBackEndEvents& events;   // the component: raise its events with any ticket
    QStringList calls;                     // what the component asked, in order
    player::OpenTicket ticket = 0;         // of the last Open
    qint64 duration = 0;                   // ms, as Duration() answers it
    qint64 position = 0;                   // ms, as Position() answers it
    std::vector<tag::SeekPoint> seekTable; // as the last SetDuration handed it

private:
    std::optional<player::FileSource> file; // the file open in the back end, until Close
    FakeBackEnd*& madeSlot;
};

// What the fake module offers the test besides the factory the component uses.
class FakeBackEndModule {
public:
    virtual ~FakeBackEndModule() = default;
    virtual FakeBackEnd* Made() const = 0; // the back end made last, while it lives
    virtual int MadeCount() const = 0;     // back ends made since the module was loaded
};

} // namespace test

#define TestFakeBackEndModule_iid "io.github.dorsk.ReproductorMP3.test.FakeBackEndModule/1"
Q_DECLARE_INTERFACE(test::FakeBackEndModule, TestFakeBackEndModule_iid)
