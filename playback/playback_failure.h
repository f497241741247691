#pragma once

#include <QMediaPlayer>
#include <QString>

#include <filesystem>

class QWidget;

namespace playback {

// What the user is told when a file cannot be played: the file, then the reason in Spanish.
QString FailureText(const std::filesystem::path& path, QMediaPlayer::Error error);

// The modal box for a file that cannot be played: "Reproductor MP3", critical icon, one "Aceptar".
void ShowFailureBox(QWidget* parent, const QString& text);

} // namespace playback
