#pragma once

#include "playback/file_source.h"
#include "playback/player_component.h"

#include <QMediaPlayer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

class QAudioOutput;
class QSlider;
class QTimer;
class QToolButton;

namespace playback {

// The player on Qt Multimedia, with its own play/pause, stop, seek, volume and mute controls in
// its 329 x 41 area. The multimedia back end is created at the first file given, so that a
// window that never plays pays nothing for it.
class MediaPlayerComponent final : public PlayerComponent {
    Q_OBJECT
public:
    // Tells the user that a file cannot be played; the default shows ShowFailureBox.
    using FailureReporter = std::function<void(QWidget* parent, const QString& text)>;

    explicit MediaPlayerComponent(QWidget* parent = nullptr, FailureReporter reportFailure = {});

    void SetFileName(const std::filesystem::path& path) override;
    void SetAutoStart(bool autoStart) override;
    double DurationSeconds() const override;
    double PositionSeconds() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void EnsureBackEnd();
    void ChangeOpenState(OpenState next);
    void OpenWhenReady();
    void FinishOpening();
    bool EndDurationProbe(); // true when one was running
    void SetControlsEnabled(bool enabled);
    void Fail(QMediaPlayer::Error error);

    void PlayPause_Click();
    void Stop_Click();
    void Seek_Released();
    void Seek_ActionTriggered(int action);
    void Volume_ValueChanged(int value);
    void Mute_Toggled(bool muted);
    void MediaPlayer_MediaStatusChanged(QMediaPlayer::MediaStatus status);
    void MediaPlayer_DurationChanged(qint64 milliseconds);
    void MediaPlayer_PositionChanged(qint64 milliseconds);
    void MediaPlayer_PlaybackStateChanged(QMediaPlayer::PlaybackState playbackState);
    void MediaPlayer_ErrorOccurred(QMediaPlayer::Error error);

    FailureReporter reportFailure;
    QToolButton* playPause;
    QToolButton* stop;
    QSlider* seek;
    QSlider* volume;
    QToolButton* mute;
    QMediaPlayer* player = nullptr;
    QAudioOutput* audioOutput = nullptr;
    QTimer* probeTimeout = nullptr; // ends a probe whose duration never comes

    std::optional<FileSource> source; // what the back end has open
    std::filesystem::path openPath;
    // The back end queries its pipeline on every position() call; the 60 ms poll of the window
    // reads the position it last reported instead (it reports it ten times a second).
    qint64 lastPosition = 0;
    OpenState openState = Closed;
    bool probing = false; // a muted probe plays until the back end knows the duration
    bool autoStart = true;
    std::uint64_t fileGeneration = 0; // tells a late failure report from the file given after it
};

} // namespace playback
