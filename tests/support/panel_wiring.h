#pragma once

// The playback panel wired as frmMP3Player wires it, for the playback tests and the footprint
// stand-in: the window's shared fields, Timer1 and the panel, handed the player and the controls.

#include "player/player_component.h"
#include "ui/player_panel/playback_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <utility>

namespace test {

// The window's side of the panel. Timer1 has the window's 60 ms interval and is left stopped:
// tests tick it by hand or start it.
struct PanelWiring {
    PanelWiring(player::PlayerComponent& MediaPlayer1, QPushButton& CmdOpen, QLabel& lbTotalTime,
                QLabel& lbElapsedTime)
        : panel(MediaPlayer1, CmdOpen, lbTotalTime, lbElapsedTime, Timer1,
                {CurrentPath, PlayerOpen, Minutes, Seconds}) {
        Timer1.setInterval(60);
    }
    PanelWiring(const PanelWiring&) = delete;
    PanelWiring& operator=(const PanelWiring&) = delete;

    std::filesystem::path CurrentPath;
    bool PlayerOpen = false;
    std::int16_t Minutes = 0;
    std::int16_t Seconds = 0;
    QTimer Timer1;
    ui::PlaybackPanel panel;
};

// The player and the panel's controls, not in a window; the player is built from the arguments.
template <typename Player> struct PanelControls {
    template <typename... Args>
    explicit PanelControls(Args&&... args) : MediaPlayer1(std::forward<Args>(args)...) {}

    Player MediaPlayer1;
    QPushButton CmdOpen{QStringLiteral("A&brir")};
    QLabel lbTotalTime;
    QLabel lbElapsedTime;
};

// Both together, for tests: f.MediaPlayer1, f.CmdOpen, f.PlayerOpen, f.Timer1 ...
template <typename Player> struct PanelRig : PanelControls<Player>, PanelWiring {
    template <typename... Args>
    explicit PanelRig(Args&&... args)
        : PanelControls<Player>(std::forward<Args>(args)...),
          PanelWiring(this->MediaPlayer1, this->CmdOpen, this->lbTotalTime, this->lbElapsedTime) {}
};

} // namespace test
