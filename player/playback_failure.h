#pragma once

#include <QString>

#include <filesystem>
#include <system_error>

namespace player {

// Why a file cannot be played, as the user is told it.
enum class FailureReason {
    Unreadable,   // missing, unreadable or damaged
    NotPlayable,  // not an MP3, or a format the back end cannot decode
    AccessDenied, // no permission to read it
    Unreachable,  // its location cannot be reached
    NotAudio,     // the back end loads it but finds no sound in it
    Folder,
    NotAFile,      // a FIFO, device or socket
    NoBackEnd,     // the program's playback module is missing or broken
    NoDecoder,     // no decoder is installed for the file's format
    NoSoundOutput, // no sound server or device can be opened
    Other,
};

// Why a file the system would not open cannot be played: its folder, its permission, a network
// location gone away, a device; Unreadable for the rest.
FailureReason FailureReasonFor(std::error_code openError);

// What the user is told when a file cannot be played: the file, then the reason in Spanish.
QString FailureText(const std::filesystem::path& path, FailureReason reason);

// The title of the box that shows FailureText; the window shows it as its other critical boxes.
QString FailureTitle();

} // namespace player
