#pragma once

#include "ui/browser/folder_listing.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

namespace ui {

// The directory list: the folders of the current path from "/" down, each indented under the one
// before, then the current folder's subfolders. Double-click or Enter opens a folder. A folder is
// read off the window's thread: a disk that stalls leaves the window answering, and the list shows
// the folder once the disk answers. The shown folder is watched, and its parent with it: what is
// created in it, removed or renamed is read again, at most a few times a second however fast it
// changes; when the folder itself goes (removed, renamed, made unreadable), the list moves up to
// the nearest folder that still opens. A folder further up renamed reaches neither watch: while the
// window is active, the shown folder is looked for every few seconds, and when the window is
// activated (the user comes back from the file manager).
class DirectoryList : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(QString path READ Path NOTIFY Listed)

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // Told on the window's thread how an Open ended: empty once the folder is shown, else why it
    // could not be (nothing changed then).
    using Opened = std::function<void(std::error_code error)>;

    QString Path() const;
    const std::filesystem::path& NativePath() const { return path; }
    // Shows `folder` when it can be opened and listed, reading it again when it is the one shown.
    // A disk that answers at once has it shown before Open returns; otherwise `opened` is told
    // later. A later Open takes the place of one still waiting, whose `opened` is then never told.
    void Open(const std::filesystem::path& folder, Opened opened = {});
    // Whether a folder's read is still waiting for its disk.
    bool Waiting() const { return waiting; }

    // The MP3 files of the shown folder, from the same read as its subfolders.
    SharedNames Mp3Files() const { return {contents, &contents->mp3Files}; }

signals:
    // The folder at NativePath() was read: newly opened, opened again, or changed on disk.
    void Listed();
    // The user opened a folder that cannot be opened; the list still shows the one before.
    void OpenFailed(const std::filesystem::path& folder, std::error_code error);
    // A read began to wait for its disk (true), or the last one waiting ended (false).
    void WaitingChanged(bool nowWaiting);
    // The shown folder went; the list moves up to the nearest folder that still opens.
    void Gone(const std::filesystem::path& folder);

protected:
    // The folders are always shown open: no expand or collapse marks.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    bool event(QEvent* event) override;

private:
    using SharedContents = std::shared_ptr<const FolderContents>;
    struct Listing {
        SharedContents contents; // null when the folder cannot be listed
        std::error_code error;
        bool unchanged = false; // the same as the listing it was compared with
    };
    // Reads `folder` off the window's thread, and compares it there with `before` when given;
    // `done` gets the listing unless a later read began.
    void Read(const std::filesystem::path& folder, std::chrono::milliseconds patience, SharedContents before,
              std::function<void(Listing listing)> done);
    void SetWaiting(bool nowWaiting);
    void Show(const std::filesystem::path& folder, SharedContents listing);
    void OpenItem(QTreeWidgetItem* item);
    void OpenNearestAbove(const std::filesystem::path& gone);
    void FolderChangedOnDisk();
    void ReadAgain();
    void CheckStillThere();

    std::filesystem::path path;
    SharedContents contents = std::make_shared<const FolderContents>();
    std::uint64_t readTicket = 0; // the last read begun: an earlier one's listing is dropped
    bool reading = false;         // the last read begun still runs
    bool waiting = false;         // and it is an open, which the user waits for
    QFileSystemWatcher watcher;
    QTimer readAgainTimer;
    QTimer stillThereTimer;
    bool checking = false; // a look for the shown folder still runs
    QElapsedTimer sinceRead;
};

} // namespace ui
