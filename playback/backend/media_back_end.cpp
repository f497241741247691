#include "playback/backend/media_back_end.h"

#include <utility>

namespace playback {
namespace {

bool IsLoaded(QMediaPlayer::MediaStatus status) {
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

FailureReason ReasonFor(QMediaPlayer::Error error) {
    switch (error) {
    case QMediaPlayer::ResourceError: // the file was opened and checked already: its content is at fault
    case QMediaPlayer::FormatError:
        return FailureReason::NotPlayable;
    case QMediaPlayer::AccessDeniedError:
        return FailureReason::AccessDenied;
    case QMediaPlayer::NetworkError:
        return FailureReason::Unreachable;
    case QMediaPlayer::NoError:
        break;
    }
    return FailureReason::Other;
}

} // namespace

MediaBackEnd::MediaBackEnd(PlayerBackEndEvents& events, int volume, bool muted)
    : events(events), muted(muted) {
    SetVolume(volume);
    audioOutput.setMuted(muted);
    player.setAudioOutput(&audioOutput);

    probeTimeout.setSingleShot(true);
    probeTimeout.setInterval(3000);
    connect(&probeTimeout, &QTimer::timeout, this, &MediaBackEnd::FinishOpening);

    connect(&player, &QMediaPlayer::mediaStatusChanged, this, &MediaBackEnd::MediaPlayer_MediaStatusChanged);
    connect(&player, &QMediaPlayer::durationChanged, this, &MediaBackEnd::MediaPlayer_DurationChanged);
    connect(&player, &QMediaPlayer::positionChanged, this, &MediaBackEnd::MediaPlayer_PositionChanged);
    connect(&player, &QMediaPlayer::playbackStateChanged, this,
            &MediaBackEnd::MediaPlayer_PlaybackStateChanged);
    connect(&player, &QMediaPlayer::errorOccurred, this, &MediaBackEnd::MediaPlayer_ErrorOccurred);
}

MediaBackEnd::~MediaBackEnd() {
    // Nothing is reported from here on: the component may be going away.
    disconnect(&player, nullptr, this, nullptr);
    Release();
}

void MediaBackEnd::Open(FileSource next, qint64 estimate) {
    ++generation;
    EndDurationProbe();
    state = State::Opening;
    estimatedDuration = estimate;
    lastPosition = 0;
    player.stop();
    player.setSource(next.Url());
    source = std::move(next);
    OpenWhenReady();
}

void MediaBackEnd::Close() {
    ++generation;
    EndDurationProbe();
    state = State::Closed;
    Release();
}

void MediaBackEnd::Release() {
    player.stop();
    player.setSource(QUrl());
    source.reset();
    estimatedDuration = 0;
    lastPosition = 0;
}

void MediaBackEnd::SetAutoStart(bool start) {
    autoStart = start;
}

void MediaBackEnd::PlayPause() {
    if (player.playbackState() == QMediaPlayer::PlayingState) {
        player.pause();
    } else {
        player.play();
    }
}

void MediaBackEnd::Stop() {
    player.stop();
}

void MediaBackEnd::Seek(qint64 milliseconds) {
    player.setPosition(milliseconds);
}

void MediaBackEnd::SetVolume(int percent) {
    audioOutput.setVolume(static_cast<float>(percent) / 100.0f);
}

void MediaBackEnd::SetMuted(bool mute) {
    muted = mute;
    if (!probing) {
        audioOutput.setMuted(mute);
    }
}

qint64 MediaBackEnd::Duration() const {
    return player.duration() > 0 ? player.duration() : estimatedDuration;
}

qint64 MediaBackEnd::Position() const {
    // A duration probe plays a little before the file is open; that is not the user's position.
    return state == State::Open ? lastPosition : 0;
}

// The player knows the duration at load for files with a frame index; for others the estimate
// given with the file stands in until it has played a little. Without either, a muted probe plays
// until the player knows it.
void MediaBackEnd::OpenWhenReady() {
    if (state != State::Opening || !IsLoaded(player.mediaStatus())) {
        return;
    }
    if (!player.hasAudio()) {
        Fail(FailureReason::NotAudio);
        return;
    }
    if (Duration() > 0) {
        FinishOpening();
        return;
    }
    if (!probing) {
        probing = true;
        audioOutput.setMuted(true);
        player.play();
        probeTimeout.start(); // a file whose length never comes opens with none
    }
}

void MediaBackEnd::FinishOpening() {
    if (state != State::Opening) {
        return;
    }
    const bool probed = EndDurationProbe();
    if (probed && !autoStart) {
        player.pause();
        player.setPosition(0);
    }
    lastPosition = player.position();
    state = State::Open;
    events.BackEnd_Opened();
    if (autoStart && player.playbackState() != QMediaPlayer::PlayingState) {
        player.play();
    }
}

bool MediaBackEnd::EndDurationProbe() {
    if (!probing) {
        return false;
    }
    probing = false;
    probeTimeout.stop();
    audioOutput.setMuted(muted);
    return true;
}

void MediaBackEnd::Fail(FailureReason reason) {
    if (state == State::Closed) {
        return;
    }
    EndDurationProbe();
    state = State::Closed;
    // The player is left to finish its own signal before it is reset.
    QMetaObject::invokeMethod(
        this,
        [this, current = generation] {
            if (current == generation) {
                Release();
            }
        },
        Qt::QueuedConnection);
    events.BackEnd_Failed(reason);
}

void MediaBackEnd::MediaPlayer_MediaStatusChanged(QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::InvalidMedia) {
        Fail(player.error() == QMediaPlayer::NoError ? FailureReason::NotPlayable
                                                     : ReasonFor(player.error()));
        return;
    }
    OpenWhenReady();
}

void MediaBackEnd::MediaPlayer_DurationChanged(qint64 milliseconds) {
    if (state == State::Open && milliseconds > 0) {
        events.BackEnd_DurationChanged(milliseconds);
    }
    OpenWhenReady();
}

void MediaBackEnd::MediaPlayer_PositionChanged(qint64 milliseconds) {
    lastPosition = milliseconds;
    if (state == State::Open) {
        events.BackEnd_PositionChanged(milliseconds);
    }
}

void MediaBackEnd::MediaPlayer_PlaybackStateChanged(QMediaPlayer::PlaybackState playbackState) {
    events.BackEnd_PlayingChanged(playbackState == QMediaPlayer::PlayingState);
}

void MediaBackEnd::MediaPlayer_ErrorOccurred(QMediaPlayer::Error error) {
    if (error != QMediaPlayer::NoError) {
        Fail(ReasonFor(error));
    }
}

} // namespace playback
