#include "ui/player_panel/playback_panel.h"

#include "player/clock_text.h"
#include "text/outside_text.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace ui {

using player::ClockReading;
using player::ClockText;
using player::ElapsedClockText;
using player::OpenState;
using player::PlayerComponent;
using player::PlayState;

PlaybackPanel::PlaybackPanel(PlayerComponent& component, QPushButton& openButton, QLabel& totalTime,
                             QLabel& elapsedTime, QTimer& timer, PanelState panelState, QObject* parent)
    : QObject(parent), MediaPlayer1(component), CmdOpen(openButton), lbTotalTime(totalTime),
      lbElapsedTime(elapsedTime), Timer1(timer), state(panelState) {
    connect(&CmdOpen, &QPushButton::clicked, this, &PlaybackPanel::CmdOpen_Click);
    connect(&Timer1, &QTimer::timeout, this, &PlaybackPanel::Timer1_Timer);
    connect(&MediaPlayer1, &PlayerComponent::OpenStateChanged, this,
            &PlaybackPanel::MediaPlayer1_OpenStateChange);
    connect(&MediaPlayer1, &PlayerComponent::DurationChanged, this,
            &PlaybackPanel::MediaPlayer1_DurationChange);
    connect(&MediaPlayer1, &PlayerComponent::PlayingStateChanged, this,
            &PlaybackPanel::MediaPlayer1_PlayStateChange);
    connect(&MediaPlayer1, &PlayerComponent::Seeked, this, &PlaybackPanel::MediaPlayer1_PositionChange);
    connect(&MediaPlayer1, &PlayerComponent::PlaybackFailed, this,
            &PlaybackPanel::MediaPlayer1_PlaybackFailed);
}

// The caption is English; screen readers speak Spanish.
void PlaybackPanel::ShowCaption(bool offersClose) {
    CmdOpen.setText(offersClose ? tr("Close") : tr("Open"));
    CmdOpen.setAccessibleName(offersClose ? tr("Cerrar") : tr("Abrir"));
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

void PlaybackPanel::OpenAndPlayCurrentPath() {
    if (state.PlayerOpen) {
        MediaPlayer1.SetFileName({});
    }
    // The flag is read when the open completes; set first, it holds whatever the component does.
    MediaPlayer1.SetAutoStart(true);
    MediaPlayer1.SetFileName(state.CurrentPath);
    ShowCaption(true);
}

// A file that cannot be played is closed again: the button offers to open one, as after Close.
void PlaybackPanel::MediaPlayer1_PlaybackFailed() {
    ShowCaption(false);
}

void PlaybackPanel::Timer1_Timer() {
    const double position = MediaPlayer1.PositionSeconds();
    const ClockReading reading = ClockText(position);
    state.Minutes = reading.Minutes;
    state.Seconds = reading.Seconds;
    const QString elapsed = QString::fromStdString(ElapsedClockText(reading));
    const bool playing = state.PlayerOpen && MediaPlayer1.PlayingState() == PlayState::Playing;
    if (elapsed != lbElapsedTime.text() || !playing) {
        MediaPlayer1.ShowPosition(position);
    }
    lbElapsedTime.setText(elapsed);
    if (!playing) {
        Timer1.stop(); // this tick showed what every later one would, until the file plays
    }
}

void PlaybackPanel::MediaPlayer1_OpenStateChange(int /*previousState*/, int newState) {
    MediaPlayer1_DurationChange();
    state.PlayerOpen = newState != static_cast<int>(OpenState::Closed);
    ShowOpenFile();
    // A close keeps the poll for the one tick that brings the label to "00:00".
    MediaPlayer1_PlayStateChange();
}

// Which file the player holds, to the eye (tooltips) and to screen readers: the panel may show
// another file meanwhile.
void PlaybackPanel::ShowOpenFile() {
    if (!playerDescription) {
        playerDescription = MediaPlayer1.accessibleDescription();
        totalTimeDescription = lbTotalTime.accessibleDescription();
    }
    const std::filesystem::path file = MediaPlayer1.OpenFileName();
    const QString open =
        file.empty() ? QString() : tr("Abierto: %1").arg(text::Isolated(text::DisplayText(file.filename())));
    const auto show = [&open](QWidget& control, const QString& description) {
        control.setToolTip(open.isEmpty() ? QString() : text::RichText(open));
        control.setAccessibleDescription(open.isEmpty() || description.isEmpty()
                                             ? description + open
                                             : description + QLatin1Char('\n') + open);
    };
    show(MediaPlayer1, *playerDescription);
    show(lbTotalTime, *totalTimeDescription);
}

// Playing wakes the poll; a pause or a stop keeps it for the one tick that shows where it stopped.
// A running timer is left alone so that its ticks keep their pace.
void PlaybackPanel::MediaPlayer1_PlayStateChange() {
    if (!Timer1.isActive()) {
        Timer1.start();
    }
}

// A seek, a stop or the end of the file: the label and the bar show the new place at once.
void PlaybackPanel::MediaPlayer1_PositionChange() {
    Timer1_Timer();
}

// The length shown at the open is an estimate for a file without a frame index; the exact one
// replaces it when the component has it.
void PlaybackPanel::MediaPlayer1_DurationChange() {
    const ClockReading reading = ClockText(MediaPlayer1.DurationSeconds());
    state.Minutes = reading.Minutes;
    state.Seconds = reading.Seconds;
    lbTotalTime.setText(QString::fromStdString(reading.Text));
}

} // namespace ui
