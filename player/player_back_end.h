#pragma once

#include "player/file_source.h"
#include "player/playback_failure.h"
#include "tag/mp3_length.h"

#include <QtPlugin>

#include <cstdint>
#include <memory>

namespace player {

// Names one Open of a back end: every event carries the ticket of the open it belongs to, so that
// a report of a file given up since is told from the file given after it.
using OpenTicket = std::uint64_t;

// What the back end tells the component it plays for; called on the window's thread, never inside
// a call into the back end.
class PlayerBackEndEvents {
public:
    virtual void BackEnd_Opened(OpenTicket ticket) = 0; // prerolled, its duration known when it can be
    virtual void BackEnd_Failed(OpenTicket ticket,
                                FailureReason reason) = 0; // the file was given up: closed again
    virtual void BackEnd_DurationChanged(OpenTicket ticket, qint64 milliseconds) = 0;
    virtual void BackEnd_PositionChanged(OpenTicket ticket,
                                         qint64 milliseconds) = 0; // a jump: seek, stop, end
    virtual void BackEnd_PlayingChanged(OpenTicket ticket, bool playing) = 0;
    // The file played to its end and waits paused at its start, with no play or pause asked of it
    // meanwhile: the state last asked for is no longer what it does.
    virtual void BackEnd_Ended(OpenTicket ticket) = 0;

protected:
    ~PlayerBackEndEvents() = default;
};

// The media back end: it plays one file at a time and decides when a file given to it is open.
// It keeps no state of the player's own (auto-start, volume, what was last asked): the component
// does, resolves a toggle against it and asks for a state, and a file that failed stays open in
// the back end until the component closes it. What the back end keeps is its pipeline's: the
// latest request of each kind, not yet applied, and the pipeline's own volume.
// No call waits on the media framework: each is handed to the back end's own thread.
class PlayerBackEnd {
public:
    virtual ~PlayerBackEnd() = default;

    // Readies, on a thread of its own, what the first file's pipeline would otherwise load on its way
    // to sound; reports nothing. Later calls do nothing.
    virtual void Prepare() = 0;
    // Loads `source`, replacing what was open, and reports BackEnd_Opened or BackEnd_Failed with the
    // ticket returned. `estimatedDuration` (ms, 0 when unknown) stands in for a length the back end
    // finds only while playing; the file plays at `volume` (percent, perceptual) and `muted`, and
    // with `play` it plays as soon as it is open, as if Play had been asked then.
    virtual OpenTicket Open(FileSource source, qint64 estimatedDuration, int volume, bool muted,
                            bool play) = 0;
    virtual void Close() = 0; // reports nothing more for what was open

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Seek(qint64 milliseconds) = 0;
    virtual void SetVolume(int percent) = 0; // as the slider shows it: perceptual, not linear
    virtual void SetMuted(bool muted) = 0;
    // The file's length as the program found it from its frames: it stands from now on, whatever
    // length GStreamer estimates later. `seekTable` (empty when the frames were not counted) says
    // where in the file its times lie.
    virtual void SetDuration(qint64 milliseconds, std::vector<tag::SeekPoint> seekTable) = 0;

    virtual qint64 Duration() const = 0; // ms; reads what the back end last learnt
    virtual qint64 Position() const = 0; // ms; likewise, never a query of the media framework
};

// The entry point of the back end's module.
class PlayerBackEndFactory {
public:
    virtual ~PlayerBackEndFactory() = default;
    // The media framework starts on the back end's own thread, at its first file; a framework that
    // cannot start fails that file.
    virtual std::unique_ptr<PlayerBackEnd> Create(PlayerBackEndEvents& events) = 0;
};

} // namespace player

#define PlaybackPlayerBackEndFactory_iid "io.github.dorsk.ReproductorMP3.PlayerBackEndFactory/7"
Q_DECLARE_INTERFACE(player::PlayerBackEndFactory, PlaybackPlayerBackEndFactory_iid)
