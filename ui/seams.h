#pragma once

#include "player/player_component.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace ui {

// The modal questions and messages of the main window, so that tests can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Information icon, buttons "Sí" (the default) and "No"; true for "Sí".
    virtual bool AskYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // Critical icon and a single "Aceptar".
    virtual void ShowCritical(QWidget* parent, const QString& title, const QString& text) = 0;
    // The About box, modal over `parent`.
    virtual void ShowAbout(QWidget* parent) = 0;
};

// What the window reaches outside itself; an empty member means the real thing.
struct Seams {
    std::unique_ptr<Dialogs> dialogs;
    std::function<void()> endProgram; // ends the event loop at once
    // Makes the player component inside `frame`; the real one plays through GStreamer.
    std::function<player::PlayerComponent*(QWidget* frame)> makeMediaPlayer1;
    // The real player readies GStreamer after the window's first paint; a window that will play
    // nothing (most tests) leaves it for the first file.
    bool warmUpPlayer = true;
};

} // namespace ui
