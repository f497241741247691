#pragma once

#include <QCoreApplication>
#include <QString>

namespace text {

// The program's name as the user reads it: the window's title, the title of the player's failure
// boxes, and the name the desktop's sound menu shows for the player.
inline QString ProgramName() {
    return QCoreApplication::translate("text::ProgramName", "Reproductor MP3");
}

} // namespace text
