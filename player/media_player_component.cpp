#include "player/media_player_component.h"

#include "modules/tag_reader_module.h"
#include "player/disk_threads.h"
#include "player/file_source.h"
#include "player/playback_failure.h"
#include "player/player_controls.h"
#include "player/stream_length.h"

#include <QEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace player {

MediaPlayerComponent::MediaPlayerComponent(QWidget* parent, FailureReporter reporter, QStringList locations,
                                           Readiness readiness)
    : PlayerComponent(parent), reportFailure(std::move(reporter)), backEndLocations(std::move(locations)),
      controls(new PlayerControls(this)) {
    setObjectName(QStringLiteral("MediaPlayer1"));
    setFixedSize(AreaSize);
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
    if (auto* play = controls->findChild<QToolButton*>(QStringLiteral("PlayPause"));
        play && readiness == Readiness::AfterFirstPaint) {
        play->installEventFilter(this);
    }
}

MediaPlayerComponent::~MediaPlayerComponent() = default;

void MediaPlayerComponent::SetFileName(const std::filesystem::path& path) {
    openTicket = 0; // what was given before reports nothing more
    frameCounter.Cancel();
    pendingCount.reset();
    countedDuration = 0;
    ++checkTicket; // nor does a file still being checked
    if (path.empty()) {
        if (backEnd) {
            backEnd->Close();
        }
        openPath.clear();
        openTag.reset();
        openId3v2.reset();
        ChangeOpenState(OpenState::Closed);
        return;
    }
    openPath = path;
    ChangeOpenState(OpenState::Opening);
    // Opening and reading the file's head wait as long as its file system does (a network share
    // whose server went away): never on the window's thread.
    // Not Qt's global pool: the program's end would wait for a read stalled there.
    QtConcurrent::run(&DiskThreads(), [path, lengths = countedLengths,
                                       locations = backEnd ? QStringList() : backEndLocations] {
        auto checked = std::make_shared<CheckedFile>();
        checked->opened = OpenFileSource(path);
        if (const auto* source = std::get_if<FileSource>(&checked->opened)) {
            checked->identity = IdentityOf(source->Descriptor());
            if (checked->identity) {
                checked->counted = lengths->Find(*checked->identity);
            }
            // The back end finds the length of a file without a frame index only by playing it.
            if (!checked->counted) {
                checked->estimate = ReadStreamLength(source->Descriptor());
            }
            checked->tag = tag::ReadTrailerOf(source->Descriptor());
            if (!checked->tag)
                if (std::optional<modules::Id3v2Tag> id3v2 = modules::ReadId3v2Of(source->Descriptor()))
                    checked->id3v2 = std::move(id3v2->fields);
            if (!locations.isEmpty())
                checked->factory = LoadBackEndModule(locations);
        }
        return checked;
    }).then(this, [this, ticket = checkTicket](const std::shared_ptr<CheckedFile>& checked) {
        if (ticket == checkTicket) {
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
    if (!EnsureBackEnd(checked.factory)) {
        Fail(FailureReason::NoBackEnd);
        return;
    }
    auto& source = std::get<FileSource>(checked.opened);
    openTag = std::move(checked.tag);
    openId3v2 = std::move(checked.id3v2);
    const auto& estimate = checked.estimate;
    // The estimate is shown at once, and the length counted from the frames once the file is open,
    // unless a header that fits the file gives it or the file was counted before.
    if (!checked.counted && checked.identity && !(estimate && estimate->fromHeader)) {
        // Its own descriptor: the player may close its one first.
        pendingCount = PendingCount{tag::FileDescriptor(::fcntl(source.Descriptor(), F_DUPFD_CLOEXEC, 0)),
                                    *checked.identity};
    }
    const qint64 shown = checked.counted ? static_cast<qint64>(checked.counted->milliseconds)
                                         : static_cast<qint64>(estimate ? estimate->milliseconds : 0);
    // The auto-start flag is read here: the window sets it with the path, before this comes back.
    playAsked = autoStart;
    openTicket = backEnd->Open(std::move(source), shown, volume, muted, autoStart);
    if (checked.counted) {
        TakeLength(shown, std::move(checked.counted->seekTable));
    } else if (estimate) {
        // Better than GStreamer's guess, which takes the first frame's bit rate for the stream's, or
        // believes a header that the file has proved false; the count corrects it.
        TakeLength(shown, {});
    }
}

// The flag goes to the back end with the file; a file it already has and that is not yet open
// starts, or waits, as the flag says now.
void MediaPlayerComponent::SetAutoStart(bool start) {
    if (std::exchange(autoStart, start) != start && openState == OpenState::Opening && openTicket != 0) {
        AskPlaying(start);
    }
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
        AskPlaying(true);
    }
}

void MediaPlayerComponent::Pause() {
    if (openState == OpenState::Open) {
        AskPlaying(false);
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

// The volume bar's moves come here too; the bar shows the volume, and the remote control is told.
void MediaPlayerComponent::SetVolume(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == volume) {
        return;
    }
    volume = percent;
    if (backEnd) {
        backEnd->SetVolume(volume);
    }
    controls->ShowVolume(volume);
    emit VolumeChanged(volume);
}

std::filesystem::path MediaPlayerComponent::OpenFileName() const {
    return openState == OpenState::Open ? openPath : std::filesystem::path();
}

std::optional<tag::TagRecord> MediaPlayerComponent::OpenFileTag() const {
    return openState == OpenState::Open ? openTag : std::nullopt;
}

std::optional<modules::Id3v2Fields> MediaPlayerComponent::OpenFileId3v2() const {
    return openState == OpenState::Open ? openId3v2 : std::nullopt;
}

void MediaPlayerComponent::ShowPlayingState() {
    if (const PlayState state = PlayingState(); state != toldState) {
        toldState = state;
        emit PlayingStateChanged();
    }
}

// After the window's first frame, the back end's module is loaded off the window's thread and the
// back end readies GStreamer on its own, so that the first file, handed or opened, starts at once.
// The play button stands for the component: the component itself draws nothing and is sent no paint.
bool MediaPlayerComponent::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &MediaPlayerComponent::WarmUp);
    }
    return PlayerComponent::eventFilter(watched, event);
}

void MediaPlayerComponent::WarmUp() {
    QtConcurrent::run(&DiskThreads(), [locations = backEndLocations] {
        return LoadBackEndModule(locations);
    }).then(this, [this](PlayerBackEndFactory* factory) {
        if (EnsureBackEnd(factory)) {
            backEnd->Prepare();
        }
    });
}

bool MediaPlayerComponent::EnsureBackEnd(PlayerBackEndFactory* factory) {
    if (!backEnd && factory) {
        backEnd = factory->Create(*this);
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
    openId3v2.reset();
    openTicket = 0;
    frameCounter.Cancel();
    pendingCount.reset();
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
// A toggle is the opposite of the state last asked for, not of the one last reported: the back end
// tells its state only once it has changed, and toggles sent meanwhile must each count.
void MediaPlayerComponent::Controls_PlayPauseRequested() {
    stopped = false;
    AskPlaying(!playAsked);
}

void MediaPlayerComponent::AskPlaying(bool play) {
    playAsked = play;
    if (play) {
        backEnd->Play();
    } else {
        backEnd->Pause();
    }
}

// The controls' requests and the remote control's alike come here, so the remote control is told
// of a stop once, here; of a seek, when the back end reports the jump.
void MediaPlayerComponent::Controls_StopRequested() {
    backEnd->Stop();
    playAsked = false;
    stopped = true;
    ShowPlayingState();
}

void MediaPlayerComponent::Controls_SeekRequested(qint64 milliseconds) {
    backEnd->Seek(milliseconds);
}

void MediaPlayerComponent::Controls_VolumeChanged(int percent) {
    SetVolume(percent);
}

void MediaPlayerComponent::Controls_MutedChanged(bool mute) {
    muted = mute;
    if (backEnd) {
        backEnd->SetMuted(muted);
    }
}

// An auto-started file is already playing: the back end tells it next.
void MediaPlayerComponent::BackEnd_Opened(OpenTicket ticket) {
    if (ticket == openTicket) {
        ChangeOpenState(OpenState::Open);
        // Counted now, so that the player has had the disk for what it plays first.
        if (pendingCount) {
            frameCounter.Start(std::move(pendingCount->file), pendingCount->identity,
                               [this](const tag::Mp3Count& count) { FrameCounter_Counted(count); });
            pendingCount.reset();
        }
    }
}

void MediaPlayerComponent::BackEnd_Failed(OpenTicket ticket, FailureReason reason) {
    if (ticket == openTicket) {
        backEnd->Close(); // its pipeline goes down now, not at the next open
        Fail(reason);
    }
}

void MediaPlayerComponent::FrameCounter_Counted(const tag::Mp3Count& count) {
    TakeLength(static_cast<qint64>(count.milliseconds), count.seekTable);
}

// Where the player and the program's own reading of the file disagree, the program's wins.
void MediaPlayerComponent::TakeLength(qint64 milliseconds, std::vector<tag::SeekPoint> seekTable) {
    const qint64 shown = DurationMs();
    countedDuration = milliseconds;
    backEnd->SetDuration(milliseconds, std::move(seekTable));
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

// The file waits paused at its start: a toggle from now on plays it.
void MediaPlayerComponent::BackEnd_Ended(OpenTicket ticket) {
    if (ticket == openTicket && openState == OpenState::Open) {
        playAsked = false;
    }
}

} // namespace player
