#pragma once

#include "playback/player_component.h"

#include <QObject>

#include <cstdint>
#include <filesystem>

class QLabel;
class QPushButton;
class QTimer;

namespace playback {

// The fields of the window's state that the panel reads and writes.
struct PanelState {
    std::filesystem::path& CurrentPath;
    bool& PlayerOpen;
    std::int16_t& Minutes;
    std::int16_t& Seconds;
};

// The open/close button, the two time labels and the timer poll. The window owns every control
// and starts Timer1 (60 ms). While nothing is open the elapsed label can only read "00:00", so the
// panel lets Timer1 sleep then: it stops it after a tick that finds no file open (the first tick
// after start, the one after a close) and starts it again when a file starts opening.
class PlaybackPanel : public QObject {
    Q_OBJECT
public:
    PlaybackPanel(PlayerComponent& player, QPushButton& openButton, QLabel& totalTime, QLabel& elapsedTime,
                  QTimer& timer, PanelState panelState, QObject* parent = nullptr);

    void CmdOpen_Click();
    void Timer1_Timer();
    void MediaPlayer1_OpenStateChange(int previousState, int newState);
    void MediaPlayer1_PlaybackFailed();

private:
    void ShowCaption(bool offersClose);

    PlayerComponent& MediaPlayer1;
    QPushButton& CmdOpen;
    QLabel& lbTotalTime;
    QLabel& lbElapsedTime;
    QTimer& Timer1;
    PanelState state;
};

} // namespace playback
