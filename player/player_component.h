#pragma once

#include "modules/tag_reader.h"
#include "tag/trailer.h"

#include <QWidget>

#include <filesystem>
#include <optional>

namespace player {

// The component's open states; OpenStateChanged carries their numbers.
enum class OpenState : int {
    Closed = 0,
    Opening = 1, // a file was given and is being loaded
    Open = 2,    // the file is loaded and its duration is known
};

// What the open file is doing; Stopped also while nothing is open.
enum class PlayState { Stopped, Paused, Playing };

// The volume a player starts at, in percent; each open file is handed the volume of the moment.
inline constexpr int StartVolume = 100;

// The media player as the window sees it: the area it embeds, and the operations it drives.
class PlayerComponent : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The area the component takes, in logical pixels; the window places it with this size.
    static constexpr QSize AreaSize{329, 41};

    virtual void SetFileName(const std::filesystem::path& path) = 0; // empty path: close
    virtual void SetAutoStart(bool autoStart) = 0;                   // false: an opened file waits for Play
    virtual double DurationSeconds() const = 0;                      // 0 when nothing is open
    virtual double PositionSeconds() const = 0;                      // 0 when nothing is open
    // Moves the component's seek bar to `seconds`, read by the window's clock: the bar moves in
    // step with the elapsed time, on the window's tick.
    virtual void ShowPosition(double seconds) = 0;

    // The remote control (MPRIS): the requests the component's own controls make, shown on them.
    // Each does nothing while no file is open, except the volume.
    virtual PlayState PlayingState() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    virtual void SeekTo(double seconds) = 0; // clamped to the file
    virtual int Volume() const = 0;          // percent, 0 to 100
    virtual void SetVolume(int percent) = 0;
    virtual std::filesystem::path OpenFileName() const = 0; // empty unless a file is open
    // The open file's trailer, read from the file the player plays, not from its name, which may
    // have been given to another file since; nothing unless a file is open or when it has none.
    virtual std::optional<tag::TagRecord> OpenFileTag() const = 0;
    // The open file's ID3v2 tag, read from the same descriptor, when it has no trailer; what other
    // players show of such a file. Nothing unless a file is open.
    virtual std::optional<modules::Id3v2Fields> OpenFileId3v2() const { return std::nullopt; }

signals:
    // Raised on every real change of the open state, failures included.
    void OpenStateChanged(int previousState, int newState);
    void PlayingStateChanged();
    void VolumeChanged(int percent);
    void DurationChanged();      // of the open file, once it is open
    void Seeked(double seconds); // the position jumped: a seek, a stop or the end of the file
    // The file given could not be played and is closed again; raised as the user is told why.
    void PlaybackFailed();
};

} // namespace player
