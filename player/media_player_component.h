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

// The player: its own controls (play/pause, stop, seek, volume, mute) in its area (AreaSize), and a
// media back end loaded from its module once the window has painted, off the window's thread, and
// readied ahead of the first file.
class MediaPlayerComponent final : public PlayerComponent, private PlayerBackEndEvents {
    Q_OBJECT
public:
    // Tells the user that a file cannot be played (FailureTitle, FailureText); the window shows it
    // through its dialogs. Without one a failure only closes the file.
    using FailureReporter = std::function<void(QWidget* parent, const QString& text)>;

    // When the media framework is made ready: after the player's first paint, so that the first
    // file (handed or opened) starts at once, or only at the first file given.
    enum class Readiness { AfterFirstPaint, AtFirstFile };

    explicit MediaPlayerComponent(QWidget* parent = nullptr, FailureReporter reporter = {},
                                  QStringList locations = BackEndModuleLocations(),
                                  Readiness readiness = Readiness::AfterFirstPaint);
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
    std::optional<modules::Id3v2Fields> OpenFileId3v2() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A file opened and checked off the window's thread, with its length as its head tells it or as
    // counted at an earlier open.
    struct CheckedFile {
        std::variant<FileSource, FailureReason> opened{FailureReason::Other};
        std::optional<FileIdentity> identity;
        std::optional<tag::Mp3Count> counted;
        std::optional<tag::Mp3Estimate> estimate;
        std::optional<tag::TagRecord> tag;         // the trailer, for the remote control
        std::optional<modules::Id3v2Fields> id3v2; // without a trailer, what the remote control shows instead
        // The back end's module, loaded beside the open at the first file: the program may be
        // installed on a disk that stalls too.
        PlayerBackEndFactory* factory = nullptr;
    };
    // The count of the open file, started once it is open.
    struct PendingCount {
        tag::FileDescriptor file;
        FileIdentity identity;
    };
    void OpenChecked(CheckedFile checked);
    void ShowPlayingState();
    void AskPlaying(bool play);

    qint64 DurationMs() const;
    void WarmUp();
    bool EnsureBackEnd(PlayerBackEndFactory* factory);
    void ChangeOpenState(OpenState next);
    void Fail(FailureReason reason);

    void Controls_PlayPauseRequested();
    void Controls_StopRequested();
    void Controls_SeekRequested(qint64 milliseconds);
    void Controls_VolumeChanged(int percent);
    void Controls_MutedChanged(bool mute);
    void FrameCounter_Counted(const tag::Mp3Count& count);
    void TakeLength(qint64 milliseconds, std::vector<tag::SeekPoint> seekTable);
    void BackEnd_Opened(OpenTicket ticket) override;
    void BackEnd_Failed(OpenTicket ticket, FailureReason reason) override;
    void BackEnd_DurationChanged(OpenTicket ticket, qint64 milliseconds) override;
    void BackEnd_PositionChanged(OpenTicket ticket, qint64 milliseconds) override;
    void BackEnd_PlayingChanged(OpenTicket ticket, bool nowPlaying) override;
    void BackEnd_Ended(OpenTicket ticket) override;

    FailureReporter reportFailure;
    QStringList backEndLocations;
    PlayerControls* controls;
    std::unique_ptr<PlayerBackEnd> backEnd;
    // Finds the exact length of a file whose header does not give it, which GStreamer only
    // estimates, once a file; what it counted holds for later opens of the same file.
    std::shared_ptr<CountedLengths> countedLengths = std::make_shared<CountedLengths>();
    FrameCounter frameCounter{this, countedLengths};
    std::optional<PendingCount> pendingCount;
    qint64 countedDuration = 0;     // ms, of the open file once its length is known (not GStreamer's guess)
    std::filesystem::path openPath; // what the user gave, for the failure box
    std::optional<tag::TagRecord> openTag; // read from the descriptor the back end plays
    std::optional<modules::Id3v2Fields> openId3v2;

    // The tickets, one for each race that needs one:
    // - checkTicket: the file given last, while it is checked off the window's thread; the check
    //   of a file given up since is dropped when it comes back.
    // - openTicket: the back end's open of the file given last; reports of an earlier open, or of
    //   this one once it failed, are dropped. The back end numbers its opens and its worker tags
    //   each report with its own.
    // - the worker's clock generation: a position read on GStreamer's streaming thread that a
    //   seek, a pause or a stop made meanwhile has overtaken is dropped.
    std::uint64_t checkTicket = 0;
    OpenTicket openTicket = 0;

    // The player's state, held here alone: the controls, the panel and the remote control show it
    // from the signals. The position is the back end's clock, read when it is shown.
    OpenState openState = OpenState::Closed;
    bool playing = false;   // as the back end last reported it
    bool playAsked = false; // the state last asked of the back end: a toggle resolves against it
    bool stopped = false;   // a stop was asked since play was last asked
    bool autoStart = true;
    int volume = StartVolume; // percent, perceptual, as the volume bar shows it
    bool muted = false;
    PlayState toldState = PlayState::Stopped; // as PlayingStateChanged last told it: only changes are told
};

} // namespace player
