#include "player/media_player_component.h"

#include "player/file_source.h"
#include "player/playback_failure.h"
#include "player/player_controls.h"
#include "player/stream_length.h"

#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace player {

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
}

MediaPlayerComponent::~MediaPlayerComponent() = default;

void MediaPlayerComponent::SetFileName(const std::filesystem::path& path) {
    openTicket = 0; // what was given before reports nothing more
    frameCounter.Cancel();
    countedDuration = 0;
    ++openRequest; // nor does a file still being opened
    if (path.empty()) {
        if (backEnd) {
            backEnd->Close();
        }
        openPath.clear();
        openTag.reset();
        ChangeOpenState(OpenState::Closed);
        return;
    }
    openPath = path;
    ChangeOpenState(OpenState::Opening);
    // Opening and reading the file's head wait as long as its file system does (a network share
    // whose server went away): never on the window's thread.
    QtConcurrent::run([path] {
        auto checked = std::make_shared<CheckedFile>(CheckedFile{OpenFileSource(path), 0, std::nullopt});
        if (const auto* source = std::get_if<FileSource>(&checked->opened)) {
            // The back end finds the length of a file without a frame index only by playing it.
            checked->estimate = ReadStreamLengthMs(source->Descriptor()).value_or(0);
            checked->tag = tag::ReadTrailerOf(source->Descriptor());
        }
        return checked;
    }).then(this, [this, request = openRequest](const std::shared_ptr<CheckedFile>& checked) {
        if (request == openRequest) {
            OpenChecked(std::move(*checked));
        }
    });
}

void MediaPlayerComponent::OpenChecked(CheckedFile checked) {
    if (auto* reason = std::get_if<FailureReason>(&checked.opened)) {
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
    auto& source = std::get<FileSource>(checked.opened);
    openTag = std::move(checked.tag);
    // The estimate is shown at once, and the length counted from the frames as soon as it is known.
    frameCounter.Start(source.Descriptor(),
                       [this](qint64 milliseconds) { FrameCounter_Counted(milliseconds); });
    openTicket = backEnd->Open(std::move(source), checked.estimate, volume, muted);
}

void MediaPlayerComponent::SetAutoStart(bool start) {
    autoStart = start;
}

double MediaPlayerComponent::DurationSeconds() const {
    return static_cast<double>(DurationMs()) / 1000.0;
}

// A counted length is answered from its arrival, before the back end's thread has taken it.
qint64 MediaPlayerComponent::DurationMs() const {
    // Opening is reported before the back end is loaded at the first file.
    if (openState == OpenState::Closed || !backEnd) {
        return 0;
    }
    return countedDuration > 0 ? countedDuration : backEnd->Duration();
}

double MediaPlayerComponent::PositionSeconds() const {
    return openState != OpenState::Open ? 0.0 : static_cast<double>(backEnd->Position()) / 1000.0;
}

void MediaPlayerComponent::ShowPosition(double seconds) {
    if (openState == OpenState::Open) {
        controls->SetPosition(std::llround(seconds * 1000.0));
    }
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
    if (const qint64 end = DurationMs(); end > 0) {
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

std::optional<tag::TagRecord> MediaPlayerComponent::OpenFileTag() const {
    return openState == OpenState::Open ? openTag : std::nullopt;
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
        playing = false;
        controls->SetPlaying(false);
    }

    const bool open = next == OpenState::Open;
    controls->SetOpen(open);
    controls->SetDuration(open ? DurationMs() : 0);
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
    openTag.reset();
    openTicket = 0;
    frameCounter.Cancel();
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

void MediaPlayerComponent::FrameCounter_Counted(qint64 milliseconds) {
    const qint64 shown = DurationMs();
    countedDuration = milliseconds;
    backEnd->SetDuration(milliseconds);
    if (openState == OpenState::Open && milliseconds != shown) {
        controls->SetDuration(milliseconds);
        emit DurationChanged();
    }
}

// GStreamer's estimate of a length is taken until the frames are counted.
void MediaPlayerComponent::BackEnd_DurationChanged(OpenTicket ticket, qint64 milliseconds) {
    if (ticket == openTicket && openState == OpenState::Open && countedDuration == 0) {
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
        controls->SetPosition(backEnd->Position());
        ShowPlayingState();
    }
}

} // namespace player
