#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

class QMimeData;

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

// The dropped items whose names may be a folder's or an MP3 file's, judged by name and extension
// alone: the drag over the window never waits for a disk.
QList<QUrl> DropCandidates(const QMimeData& data);

// One dropped item as the disk tells it.
struct DroppedItem {
    std::filesystem::path path; // empty when no candidate names a local file
    std::filesystem::file_status status;
    std::error_code error; // why its status could not be known
};

// The first of `candidates` that is a folder or a regular file named *.mp3 (links followed);
// when none is, the first candidate, for the reason. Waits as long as the disk does.
DroppedItem FirstShowable(const QList<QUrl>& candidates);

// Why a path handed to the program cannot be shown, in Spanish ("no existe").
QString OutsidePathFailureReason(std::error_code error);

} // namespace ui
