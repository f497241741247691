#include "playback/playback_panel.h"

#include "playback/clock_text.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace playback {

PlaybackPanel::PlaybackPanel(PlayerComponent& player, QPushButton& openButton, QLabel& totalTime,
                             QLabel& elapsedTime, QTimer& timer, PanelState panelState, QObject* parent)
    : QObject(parent), MediaPlayer1(player), CmdOpen(openButton), lbTotalTime(totalTime),
      lbElapsedTime(elapsedTime), Timer1(timer), state(panelState) {
    connect(&CmdOpen, &QPushButton::clicked, this, &PlaybackPanel::CmdOpen_Click);
    connect(&Timer1, &QTimer::timeout, this, &PlaybackPanel::Timer1_Timer);
    connect(&MediaPlayer1, &PlayerComponent::OpenStateChanged, this,
            &PlaybackPanel::MediaPlayer1_OpenStateChange);
    connect(&MediaPlayer1, &PlayerComponent::PlaybackFailed, this,
            &PlaybackPanel::MediaPlayer1_PlaybackFailed);
}

// The caption is English; screen readers speak Spanish.
void PlaybackPanel::ShowCaption(bool offersClose) {
    CmdOpen.setText(offersClose ? QStringLiteral("Close") : QStringLiteral("Open"));
    CmdOpen.setAccessibleName(offersClose ? QStringLiteral("Cerrar") : QStringLiteral("Abrir"));
}

void PlaybackPanel::CmdOpen_Click() {
    // PlayerOpen is left to the component's notification.
    if (!state.PlayerOpen) {
        MediaPlayer1.SetFileName(state.CurrentPath);
        MediaPlayer1.SetAutoStart(false);
        ShowCaption(true);
    } else {
        MediaPlayer1.SetFileName({});
        ShowCaption(false);
    }
}

// A file that cannot be played is closed again: the button offers to open one, as after Close.
void PlaybackPanel::MediaPlayer1_PlaybackFailed() {
    ShowCaption(false);
}

void PlaybackPanel::Timer1_Timer() {
    const ClockReading reading = ClockText(MediaPlayer1.PositionSeconds());
    state.Minutes = reading.Minutes;
    state.Seconds = reading.Seconds;
    lbElapsedTime.setText(QString::fromStdString(ElapsedClockText(reading)));
    if (!state.PlayerOpen) {
        Timer1.stop(); // this tick showed what every later one would, until a file opens
    }
}

void PlaybackPanel::MediaPlayer1_OpenStateChange(int /*previousState*/, int newState) {
    const ClockReading reading = ClockText(MediaPlayer1.DurationSeconds());
    state.Minutes = reading.Minutes;
    state.Seconds = reading.Seconds;
    lbTotalTime.setText(QString::fromStdString(reading.Text));
    state.PlayerOpen = newState != static_cast<int>(OpenState::Closed);
    // Opening wakes the poll; a close keeps it for the one tick that brings the label to "00:00".
    // A running timer is left alone so that its ticks keep their pace.
    if (!Timer1.isActive()) {
        Timer1.start();
    }
}

} // namespace playback
