#pragma once

#include "playback/player_back_end.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace playback {

// The back end on Qt Multimedia. A file is reported open only once its duration is known, so that
// whoever answers the notification reads the right length.
class MediaBackEnd final : public QObject, public PlayerBackEnd {
    Q_OBJECT
public:
    MediaBackEnd(PlayerBackEndEvents& events, int volume, bool muted);
    ~MediaBackEnd() override;

    void Open(FileSource source, qint64 estimatedDuration) override;
    void Close() override;
    void SetAutoStart(bool autoStart) override;
    void PlayPause() override;
    void Stop() override;
    void Seek(qint64 milliseconds) override;
    void SetVolume(int percent) override;
    void SetMuted(bool muted) override;
    qint64 Duration() const override;
    qint64 Position() const override;

private:
    enum class State { Closed, Opening, Open };

    void OpenWhenReady();
    void FinishOpening();
    bool EndDurationProbe(); // true when one was running
    void Fail(FailureReason reason);
    void Release();

    void MediaPlayer_MediaStatusChanged(QMediaPlayer::MediaStatus status);
    void MediaPlayer_DurationChanged(qint64 milliseconds);
    void MediaPlayer_PositionChanged(qint64 milliseconds);
    void MediaPlayer_PlaybackStateChanged(QMediaPlayer::PlaybackState playbackState);
    void MediaPlayer_ErrorOccurred(QMediaPlayer::Error error);

    PlayerBackEndEvents& events;
    // The GStreamer back end reports duration and position only with an audio output set.
    QAudioOutput audioOutput;
    QMediaPlayer player;
    QTimer probeTimeout; // ends a probe whose duration never comes

    std::optional<FileSource> source; // what the player has open
    qint64 estimatedDuration = 0;
    // The player queries its pipeline on every position() call; the window's 60 ms poll reads the
    // position it last reported instead (it reports it ten times a second).
    qint64 lastPosition = 0;
    State state = State::Closed;
    bool probing = false; // a muted probe plays until the player knows the duration
    bool autoStart = true;
    bool muted = false;
    std::uint64_t generation = 0; // tells a late failure report from the file given after it
};

} // namespace playback
