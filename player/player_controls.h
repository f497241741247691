#pragma once

#include "player/player_icons.h"

#include <QWidget>

class QSlider;
class QToolButton;

namespace player {

// The player's own controls: play/pause, stop, a seek bar, volume and mute, on a panel of their
// own. They play nothing themselves: they ask for what the user does and show the state they are
// given back.
class PlayerControls final : public QWidget {
    Q_OBJECT
public:
    explicit PlayerControls(QWidget* parent = nullptr);

    void SetOpen(bool open); // the controls work only while a file is open
    void SetPlaying(bool playing);
    void SetDuration(qint64 milliseconds);
    void SetPosition(qint64 milliseconds);

    int Volume() const;           // percent
    void ShowVolume(int percent); // the player's; VolumeChanged tells only the user's moves
    bool Muted() const;

signals:
    void PlayPauseRequested();
    void StopRequested();
    void SeekRequested(qint64 milliseconds);
    void VolumeChanged(int percent);
    void MutedChanged(bool muted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowIcons();
    void ShowPlaying();
    void ShowMuted();
    void DescribeSeekPosition(int milliseconds);
    // PATTERN with the shown time as %1 and the length as %2.
    QString SeekTimeText(int milliseconds, const QString& pattern) const;

    void Seek_Released();
    void Seek_ActionTriggered(int action);
    void Seek_SliderMoved(int milliseconds);
    void Mute_Toggled(bool muted);

    QToolButton* playPause;
    QToolButton* stop;
    QSlider* seek;
    QSlider* volume;
    QToolButton* mute;
    PlayerIcons icons;
    bool playing = false; // what the play button shows, as last given: drawn again in another theme
};

} // namespace player
