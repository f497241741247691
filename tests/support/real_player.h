#pragma once

// The player component on its real back end, for the tests of what only GStreamer can show.

#include "player/media_player_component.h"

#include <QSignalSpy>
#include <QStringList>
#include <QToolButton>

namespace test {

constexpr int Patience = 15000; // ms; the back end may be slow to start on a loaded machine

// The component with its failure box replaced by a record of the texts it would show.
struct RealPlayer {
    QStringList failures;
    player::MediaPlayerComponent MediaPlayer1{nullptr, [this](QWidget*, const QString& text) {
                                                  failures << text;
                                              }};
    QSignalSpy states{&MediaPlayer1, &player::PlayerComponent::OpenStateChanged};

    int LastState() const { return states.isEmpty() ? -1 : states.last().at(1).toInt(); }
    QToolButton* PlayPause() const {
        return MediaPlayer1.findChild<QToolButton*>(QStringLiteral("PlayPause"));
    }
};

} // namespace test
