#pragma once

#include "player/back_end_module.h"
#include "player/file_source.h"
#include "player/frame_counter.h"
#include "player/player_back_end.h"
#include "player/player_component.h"

#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <variant>

namespace player {

class PlayerControls;

// The player: its own controls (play/pause, stop, seek, volume, mute) in its 329 x 41 area, and a
// media back end loaded from its module at the first file given, so that a window that never
// plays pays nothing for it.
class MediaPlayerComponent final : public PlayerComponent, private PlayerBackEndEvents {
    Q_OBJECT
public:
    // Tells the user that a file cannot be played (FailureTitle, FailureText); the window shows it
    // through its dialogs. Without one a failure only closes the file.
    using FailureReporter = std::function<void(QWidget* parent, const QString& text)>;

    explicit MediaPlayerComponent(QWidget* parent = nullptr, FailureReporter reporter = {},
                                  QStringList locations = BackEndModuleLocations());
    ~MediaPlayerComponent() override;

    void SetFileName(const std::filesystem::path& path) override;
    void SetAutoStart(bool autoStart) override;
    double DurationSeconds() const override;
    double PositionSeconds() const override;
    void ShowPosition(double seconds) override;

    PlayState PlayingState() const override;
    void Play() override;
    void Pause() override;
    void PlayPause() override;
    void Stop() override;
    void SeekTo(double seconds) override;
    int Volume() const override;
    void SetVolume(int percent) override;
    std::filesystem::path OpenFileName() const override;
    std::optional<tag::TagRecord> OpenFileTag() const override;

private:
    // A file opened and checked off the window's thread, with its length as estimated from its head.
    struct CheckedFile {
        std::variant<FileSource, FailureReason> opened;
        qint64 estimate = 0;
        std::optional<tag::TagRecord> tag; // the trailer, for the remote control
    };
    void OpenChecked(CheckedFile checked);
    void ShowPlayingState();

    qint64 DurationMs() const;
    bool EnsureBackEnd();
    void ChangeOpenState(OpenState next);
    void Fail(FailureReason reason);

    void Controls_PlayPauseRequested();
    void Controls_StopRequested();
    void Controls_SeekRequested(qint64 milliseconds);
    void Controls_VolumeChanged(int percent);
    void Controls_MutedChanged(bool mute);
    void FrameCounter_Counted(qint64 milliseconds);
    void BackEnd_Opened(OpenTicket ticket) override;
    void BackEnd_Failed(OpenTicket ticket, FailureReason reason) override;
    void BackEnd_DurationChanged(OpenTicket ticket, qint64 milliseconds) override;
    void BackEnd_PositionChanged(OpenTicket ticket, qint64 milliseconds) override;
    void BackEnd_PlayingChanged(OpenTicket ticket, bool nowPlaying) override;

    FailureReporter reportFailure;
    QStringList backEndLocations;
    PlayerControls* controls;
    std::unique_ptr<PlayerBackEnd> backEnd;
    // Finds the exact length of a file without a frame index, which GStreamer only estimates.
    FrameCounter frameCounter{this};
    qint64 countedDuration = 0;            // ms, of the open file once its frames are counted
    OpenTicket openTicket = 0;             // of the file given last; events of others are dropped
    std::uint64_t openRequest = 0;         // the file given last, while it is opened off the window's thread
    std::filesystem::path openPath;        // what the user gave, for the failure box
    std::optional<tag::TagRecord> openTag; // read from the descriptor the back end plays
    OpenState openState = OpenState::Closed;
    bool autoStart = true;
    int volume = 100; // percent, as the volume bar shows it
    bool muted = false;
    bool playing = false;                      // as the back end last told it
    bool stopped = false;                      // a stop was asked since the file last played
    PlayState shownState = PlayState::Stopped; // as last told by PlayingStateChanged
};

} // namespace player
