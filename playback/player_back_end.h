#pragma once

#include "playback/file_source.h"
#include "playback/playback_failure.h"

#include <QtPlugin>

#include <memory>

namespace playback {

// What the back end tells the component it plays for; called on the window's thread.
class PlayerBackEndEvents {
public:
    virtual void BackEnd_Opened() = 0;                     // loaded, its duration known when it can be
    virtual void BackEnd_Failed(FailureReason reason) = 0; // the file was given up: closed again
    virtual void BackEnd_DurationChanged(qint64 milliseconds) = 0;
    virtual void BackEnd_PositionChanged(qint64 milliseconds) = 0;
    virtual void BackEnd_PlayingChanged(bool playing) = 0;

protected:
    ~PlayerBackEndEvents() = default;
};

// The media back end: it plays one file at a time and decides when a file given to it is open.
class PlayerBackEnd {
public:
    virtual ~PlayerBackEnd() = default;

    // Loads `source`, replacing what was open, and reports BackEnd_Opened or BackEnd_Failed.
    // `estimatedDuration` (ms, 0 when unknown) stands in for a length the back end finds only
    // while playing.
    virtual void Open(FileSource source, qint64 estimatedDuration) = 0;
    virtual void Close() = 0; // reports nothing
    virtual void SetAutoStart(bool autoStart) = 0;

    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    virtual void Seek(qint64 milliseconds) = 0;
    virtual void SetVolume(int percent) = 0;
    virtual void SetMuted(bool muted) = 0;

    virtual qint64 Duration() const = 0; // ms
    virtual qint64 Position() const = 0; // ms, as last reported
};

// The entry point of the back end's module.
class PlayerBackEndFactory {
public:
    virtual ~PlayerBackEndFactory() = default;
    virtual std::unique_ptr<PlayerBackEnd> Create(PlayerBackEndEvents& events, int volume, bool muted) = 0;
};

} // namespace playback

#define PlaybackPlayerBackEndFactory_iid "io.github.dorsk.ReproductorMP3.PlayerBackEndFactory/1"
Q_DECLARE_INTERFACE(playback::PlayerBackEndFactory, PlaybackPlayerBackEndFactory_iid)
