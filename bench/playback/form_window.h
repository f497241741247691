#pragma once

#include <QString>

class QMainWindow;

// The reference form: the player's main window with every control it shows at start (the menu, the
// place, folder and file lists, the time labels, the player's controls, the tag panel with its
// boxes and genre list), each in its place and with its font and icons, and none of the program's
// logic behind them (no folder is listed but the home path, nothing is watched, loaded or checked).
// `fileName` is shown as File1's one entry when it is not empty.
void BuildForm(QMainWindow& window, const QString& fileName);
