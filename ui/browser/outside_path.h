#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

class QMimeData;
class QUrl;

namespace ui {

// Paths handed to the program from outside the window: its command line and drops from a file
// manager. Each comes back absolute and normal, with native bytes kept whole; a ".." is resolved by
// the file system, as the system itself would resolve it through a link.

// Whether a command-line argument is a URI rather than a path: only a scheme followed by "//" makes
// one ("a:b.mp3" is a file name).
bool IsUriArgument(const std::string& argument);

// A command-line argument: a path (a relative one taken from the working folder) or a file:// URI.
// nullopt for a URI that names no local file (also one whose name holds a NUL byte).
std::optional<std::filesystem::path> PathFromArgument(const std::string& argument);

// Whether a command-line argument can name a file of this machine, told without asking the disk:
// false only for a URI that PathFromArgument refuses.
bool NamesLocalFile(const std::string& argument);

// A URL's local file: a file:// URL without a host or with "localhost"; nullopt for others.
std::optional<std::filesystem::path> PathFromUrl(const QUrl& url);

// The first dropped item that names a folder or a regular file named *.mp3 (links followed).
std::optional<std::filesystem::path> DroppedPath(const QMimeData& data);

// True when `path` names a folder or a regular file named *.mp3 (links followed).
bool IsFolderOrMp3File(const std::filesystem::path& path);

// Why a path handed to the program cannot be shown, in Spanish ("no existe").
QString OutsidePathFailureReason(std::error_code error);

} // namespace ui
