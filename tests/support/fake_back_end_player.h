#pragma once

// The player component on the fake back end, for the tests of the component's own logic. The test
// target is given the fake module's path as MP3_FAKE_BACK_END.

#include "player/disk_threads.h"
#include "player/file_source.h"
#include "player/media_player_component.h"
#include "player/stream_length.h"
#include "tests/support/fake_back_end.h"

#include <QCoreApplication>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <filesystem>
#include <variant>

namespace test {

inline QString FakeBackEndPath() {
    return QStringLiteral(MP3_FAKE_BACK_END);
}

// The test's side of the fake module; the component loads the same instance. Null when the module
// does not load. It stays loaded until the test ends.
inline FakeBackEndModule* LoadedFakeBackEndModule() {
    QPluginLoader loader(FakeBackEndPath());
    return qobject_cast<FakeBackEndModule*>(loader.instance());
}

// Lets what the component handed to Qt's pool finish (opening a file and reading its head, then
// counting its frames, which starts once the opened file is back) and delivers what it sent back
// to the window's thread.
inline void Settle() {
    for (int round = 0; round < 2; ++round) {
        player::DiskThreads().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// The length the component estimates from the file's head, before its frames are counted.
inline qint64 EstimateOf(const std::filesystem::path& path) {
    const auto opened = player::OpenFileSource(path);
    const auto* source = std::get_if<player::FileSource>(&opened);
    if (!source)
        return 0;
    const auto estimate = player::ReadStreamLength(source->Descriptor());
    return estimate ? static_cast<qint64>(estimate->milliseconds) : 0;
}

// The back end's Open as the fake records it.
inline QString OpenCall(const std::filesystem::path& path, int volume = 100, bool muted = false,
                        bool play = false) {
    return QStringLiteral("Open:%1:%2:%3:%4")
        .arg(EstimateOf(path))
        .arg(volume)
        .arg(muted ? QStringLiteral("muted") : QStringLiteral("sound"))
        .arg(play ? QStringLiteral("play") : QStringLiteral("paused"));
}

// Whether the back end plays the file once it has prerolled: as its Open asked, unless a later
// Play or Pause said otherwise.
inline bool WillPlay(const QStringList& calls) {
    bool play = false;
    for (const QString& call : calls) {
        if (call.startsWith(QLatin1String("Open:")))
            play = call.endsWith(QLatin1String(":play"));
        else if (call == QLatin1String("Play"))
            play = true;
        else if (call == QLatin1String("Pause"))
            play = false;
    }
    return play;
}

// The argument of a recorded call, as a number: "Seek:1250" gives 1250.
inline qint64 Argument(const QString& call) {
    return call.section(QLatin1Char(':'), 1, 1).toLongLong();
}

// The component on the fake back end, shown (the seek bar moves by whole pixels), its failure box
// replaced by a record of the texts it would show.
struct FakeBackEndPlayer {
    // The back end the component warms up after its first paint is made before any file is given.
    FakeBackEndPlayer() {
        MediaPlayer1.show();
        if (!QTest::qWaitForWindowExposed(&MediaPlayer1))
            qWarning("the player was never shown: nothing warmed its back end up");
        Settle();
    }

    QStringList failures;
    player::MediaPlayerComponent MediaPlayer1{
        nullptr, [this](QWidget*, const QString& text) { failures << text; }, {FakeBackEndPath()}};
    QSignalSpy states{&MediaPlayer1, &player::PlayerComponent::OpenStateChanged};
    QSignalSpy playStates{&MediaPlayer1, &player::PlayerComponent::PlayingStateChanged};
    QSignalSpy seeked{&MediaPlayer1, &player::PlayerComponent::Seeked};
    QSignalSpy durations{&MediaPlayer1, &player::PlayerComponent::DurationChanged};

    FakeBackEnd& BackEnd() const { return *LoadedFakeBackEndModule()->Made(); }
    player::PlayerBackEndEvents& Events() const { return BackEnd().events; }
    player::OpenTicket Ticket() const { return BackEnd().ticket; }
    int LastState() const { return states.isEmpty() ? -1 : states.last().at(1).toInt(); }
    template <typename Control = QToolButton> Control* Find(const char* name) const {
        return MediaPlayer1.findChild<Control*>(QLatin1String(name));
    }
    QToolButton* PlayPause() const { return Find("PlayPause"); }
    QSlider* SeekBar() const { return Find<QSlider>("Seek"); }

    // Gives `path` and lets it reach the back end, which has not said yet that it is open.
    void Give(const std::filesystem::path& path, bool autoStart = false) {
        MediaPlayer1.SetFileName(path);
        MediaPlayer1.SetAutoStart(autoStart);
        Settle();
    }
    // And the back end says so; the count of its frames, which starts then, is delivered.
    void Open(const std::filesystem::path& path, bool autoStart = false) {
        Give(path, autoStart);
        Events().BackEnd_Opened(Ticket());
        Settle();
    }
    void Playing(bool playing) { Events().BackEnd_PlayingChanged(Ticket(), playing); }
};

} // namespace test
