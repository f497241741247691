#include "playback/media_player_component.h"

#include "playback/file_source.h"
#include "playback/playback_failure.h"
#include "playback/player_controls.h"
#include "playback/stream_length.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace playback {

MediaPlayerComponent::MediaPlayerComponent(QWidget* parent, FailureReporter reporter, QStringList locations)
    : PlayerComponent(parent), reportFailure(std::move(reporter)), backEndLocations(std::move(locations)),
      controls(new PlayerControls(this)) {
    setObjectName(QStringLiteral("MediaPlayer1"));
    setFixedSize(329, 41);
    setFocusProxy(controls);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controls);

    connect(controls, &PlayerControls::PlayPauseRequested, this,
            &MediaPlayerComponent::Controls_PlayPauseRequested);
    connect(controls, &PlayerControls::StopRequested, this, &MediaPlayerComponent::Controls_StopRequested);
    connect(controls, &PlayerControls::SeekRequested, this, &MediaPlayerComponent::Controls_SeekRequested);
    connect(controls, &PlayerControls::VolumeChanged, this, &MediaPlayerComponent::Controls_VolumeChanged);
    connect(controls, &PlayerControls::MutedChanged, this, &MediaPlayerComponent::Controls_MutedChanged);
    // What the remote control is told of the volume bar.
    connect(controls, &PlayerControls::VolumeChanged, this, &PlayerComponent::VolumeChanged);
    connect(&positionTimer, &QTimer::timeout, this, &MediaPlayerComponent::PositionTimer_Timeout);
}

MediaPlayerComponent::~MediaPlayerComponent() = default;

void MediaPlayerComponent::SetFileName(const std::filesystem::path& path) {
    openTicket = 0; // what was given before reports nothing more
    if (path.empty()) {
        if (backEnd) {
            backEnd->Close();
        }
        openPath.clear();
        ChangeOpenState(OpenState::Closed);
        return;
    }
    openPath = path;
    ChangeOpenState(OpenState::Opening);
    auto opened = OpenFileSource(path);
    if (auto* reason = std::get_if<FailureReason>(&opened)) {
        if (backEnd) {
            backEnd->Close(); // what was open before is closed all the same
        }
        Fail(*reason);
        return;
    }
    if (!EnsureBackEnd()) {
        Fail(FailureReason::NoBackEnd);
        return;
    }
    auto& source = std::get<FileSource>(opened);
    // The back end finds the length of a file without a frame index only by playing it.
    const qint64 estimate = ReadStreamLengthMs(source.Descriptor()).value_or(0);
    openTicket = backEnd->Open(std::move(source), estimate, volume, muted);
}

void MediaPlayerComponent::SetAutoStart(bool start) {
    autoStart = start;
}

double MediaPlayerComponent::DurationSeconds() const {
    // Opening is reported before the back end is loaded at the first file.
    return openState == OpenState::Closed || !backEnd ? 0.0
                                                      : static_cast<double>(backEnd->Duration()) / 1000.0;
}

double MediaPlayerComponent::PositionSeconds() const {
    return openState != OpenState::Open ? 0.0 : static_cast<double>(backEnd->Position()) / 1000.0;
}

PlayState MediaPlayerComponent::PlayingState() const {
    if (openState != OpenState::Open || stopped) {
        return PlayState::Stopped;
    }
    return playing ? PlayState::Playing : PlayState::Paused;
}

// The back end plays on a thread of its own and tells its state afterwards: a second Play sent
// before it has told the first must not undo it, as a toggle would.
void MediaPlayerComponent::Play() {
    if (openState == OpenState::Open) {
        stopped = false;
        backEnd->Play();
    }
}

void MediaPlayerComponent::Pause() {
    if (openState == OpenState::Open) {
        backEnd->Pause();
    }
}

void MediaPlayerComponent::PlayPause() {
    if (openState == OpenState::Open) {
        Controls_PlayPauseRequested();
    }
}

void MediaPlayerComponent::Stop() {
    if (openState == OpenState::Open) {
        Controls_StopRequested();
    }
}

void MediaPlayerComponent::SeekTo(double seconds) {
    if (openState != OpenState::Open) {
        return;
    }
    qint64 milliseconds = std::max<qint64>(std::llround(seconds * 1000.0), 0);
    if (const qint64 end = backEnd->Duration(); end > 0) {
        milliseconds = std::min(milliseconds, end);
    }
    Controls_SeekRequested(milliseconds);
    controls->SetPosition(milliseconds);
}

int MediaPlayerComponent::Volume() const {
    return volume;
}

// The volume bar shows it, and tells the change back as if the user had moved it.
void MediaPlayerComponent::SetVolume(int percent) {
    controls->SetVolume(std::clamp(percent, 0, 100));
}

std::filesystem::path MediaPlayerComponent::OpenFileName() const {
    return openState == OpenState::Open ? openPath : std::filesystem::path();
}

void MediaPlayerComponent::ShowPlayingState() {
    if (const PlayState state = PlayingState(); state != shownState) {
        shownState = state;
        emit PlayingStateChanged();
    }
}

bool MediaPlayerComponent::EnsureBackEnd() {
    if (!backEnd) {
        if (PlayerBackEndFactory* factory = LoadBackEndModule(backEndLocations)) {
            backEnd = factory->Create(*this);
        }
    }
    return backEnd != nullptr;
}

void MediaPlayerComponent::ChangeOpenState(OpenState next) {
    if (next == openState) {
        return;
    }
    const OpenState previous = openState;
    openState = next;
    if (next != OpenState::Open) {
        FollowPosition(false);
        playing = false;
        controls->SetPlaying(false);
    }

    const bool open = next == OpenState::Open;
    controls->SetOpen(open);
    controls->SetDuration(open ? backEnd->Duration() : 0);
    controls->SetPosition(0);
    stopped = false;
    emit OpenStateChanged(static_cast<int>(previous), static_cast<int>(next));
    ShowPlayingState();
}

// A file given up returns the component to Closed first; the box follows once the caller's
// handler (or the back end's signal) has returned, so its event loop does not run inside them.
void MediaPlayerComponent::Fail(FailureReason reason) {
    if (openState == OpenState::Closed) {
        return;
    }
    const QString text = FailureText(openPath, reason);
    openPath.clear();
    openTicket = 0;
    ChangeOpenState(OpenState::Closed);
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            emit PlaybackFailed();
            if (reportFailure) {
                reportFailure(this, text);
            }
        },
        Qt::QueuedConnection);
}

// The controls work only while a file is open, so a back end is there for them; volume and mute
// are set before the first file too, and handed to the back end when it is made.
// A stop is over once play is asked for, not when the back end tells it plays: a Stop pressed
// before that word arrives must not be undone by it.
void MediaPlayerComponent::Controls_PlayPauseRequested() {
    stopped = false;
    backEnd->PlayPause();
}

// The controls' requests and the remote control's alike come here, so the remote control is told
// of a stop once, here; of a seek, when the back end reports the jump.
void MediaPlayerComponent::Controls_StopRequested() {
    backEnd->Stop();
    stopped = true;
    ShowPlayingState();
}

void MediaPlayerComponent::Controls_SeekRequested(qint64 milliseconds) {
    backEnd->Seek(milliseconds);
}

void MediaPlayerComponent::Controls_VolumeChanged(int percent) {
    volume = percent;
    if (backEnd) {
        backEnd->SetVolume(percent);
    }
}

void MediaPlayerComponent::Controls_MutedChanged(bool mute) {
    muted = mute;
    if (backEnd) {
        backEnd->SetMuted(muted);
    }
}

// The bar follows the position only while playing, once a second as the elapsed time does: each
// move of its handle is a repaint, and with it a round of the display server's replies, which at
// a pixel's pace cost a short file more wake-ups than its decoding does.
void MediaPlayerComponent::FollowPosition(bool follow) {
    if (!follow) {
        positionTimer.stop();
    } else if (!positionTimer.isActive()) {
        positionTimer.start(1000);
    }
}

void MediaPlayerComponent::PositionTimer_Timeout() {
    if (openState == OpenState::Open) {
        controls->SetPosition(backEnd->Position());
    }
}

// The auto-start flag is read here, once the file has prerolled: the window sets it after the path.
void MediaPlayerComponent::BackEnd_Opened(OpenTicket ticket) {
    if (ticket == openTicket) {
        ChangeOpenState(OpenState::Open);
        if (autoStart) {
            backEnd->Play();
        }
    }
}

void MediaPlayerComponent::BackEnd_Failed(OpenTicket ticket, FailureReason reason) {
    if (ticket == openTicket) {
        backEnd->Close(); // its pipeline goes down now, not at the next open
        Fail(reason);
    }
}

void MediaPlayerComponent::BackEnd_DurationChanged(OpenTicket ticket, qint64 milliseconds) {
    if (ticket == openTicket && openState == OpenState::Open) {
        controls->SetDuration(milliseconds);
        emit DurationChanged();
    }
}

// Every jump of the position comes here, once: a seek (the latest of several asked quickly), a
// stop and the end of the file, which both return to the start.
void MediaPlayerComponent::BackEnd_PositionChanged(OpenTicket ticket, qint64 milliseconds) {
    if (ticket == openTicket && openState == OpenState::Open) {
        controls->SetPosition(milliseconds);
        emit Seeked(static_cast<double>(milliseconds) / 1000.0);
    }
}

void MediaPlayerComponent::BackEnd_PlayingChanged(OpenTicket ticket, bool nowPlaying) {
    if (ticket == openTicket && openState == OpenState::Open) {
        playing = nowPlaying;
        controls->SetPlaying(playing);
        FollowPosition(playing);
        PositionTimer_Timeout();
        ShowPlayingState();
    }
}

} // namespace playback
