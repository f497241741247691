#pragma once

#include "player/player_component.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace ui {

// The fields of the window's state that the panel reads and writes.
struct PanelState {
    std::filesystem::path& CurrentPath;
    bool& PlayerOpen;
    std::int16_t& Minutes;
    std::int16_t& Seconds;
};

// The open/close button, the two time labels and the timer poll. The window owns every control
// and starts Timer1 (60 ms). While nothing plays the elapsed time stands still, so the panel lets
// Timer1 sleep then: it stops it after a tick that finds nothing playing (the first tick after
// start, the one after a pause, a stop or a close) and starts it again when the player's open or
// playing state changes. A seek shows at once. Timer1's tick also moves the player's seek bar,
// when the elapsed second changes, so that the two never disagree and the bar repaints once a
// second; each repaint costs a round of the display server's replies.
class PlaybackPanel : public QObject {
    Q_OBJECT
public:
    PlaybackPanel(player::PlayerComponent& component, QPushButton& openButton, QLabel& totalTime,
                  QLabel& elapsedTime, QTimer& timer, PanelState panelState, QObject* parent = nullptr);

    void CmdOpen_Click();
    void Timer1_Timer();
    // A file handed to the program from outside (or asked for by the remote control): the file
    // open in the player, if any, is closed, then CurrentPath is opened and plays at once.
    void OpenAndPlayCurrentPath();
    void MediaPlayer1_OpenStateChange(int previousState, int newState);
    void MediaPlayer1_DurationChange();
    void MediaPlayer1_PlayStateChange();
    void MediaPlayer1_PositionChange();
    void MediaPlayer1_PlaybackFailed();

private:
    void ShowCaption(bool offersClose);
    void ShowOpenFile();

    player::PlayerComponent& MediaPlayer1;
    QPushButton& CmdOpen;
    QLabel& lbTotalTime;
    QLabel& lbElapsedTime;
    QTimer& Timer1;
    PanelState state;
    // What the player's and lbTotalTime's descriptions say without a file open, taken at the first
    // open, once the window has described its controls.
    std::optional<QString> playerDescription, totalTimeDescription;
};

} // namespace ui
