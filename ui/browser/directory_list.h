#pragma once

#include "ui/browser/folder_listing.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <system_error>

namespace ui {

// The directory list: the folders of the current path from "/" down, each indented under the one
// before, then the current folder's subfolders. Double-click or Enter opens a folder. The shown
// folder is watched: what is created in it, removed or renamed is read again, at most a few times a
// second however fast it changes; when the folder itself goes, the list moves up to the nearest
// folder that still opens.
class DirectoryList : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(QString path READ Path NOTIFY Listed)

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString Path() const;
    const std::filesystem::path& NativePath() const { return path; }
    // Shows `folder` when it can be opened and listed, reading it again when it is the one shown;
    // false (and nothing changed) otherwise.
    bool SetNativePath(const std::filesystem::path& folder);
    // The same, with the reason when it cannot (nothing changed then).
    std::error_code Open(const std::filesystem::path& folder);

    // The MP3 files of the shown folder, from the same read as its subfolders.
    const std::vector<ListedName>& Mp3Files() const { return contents.mp3Files; }

signals:
    // The folder at NativePath() was read: newly opened, opened again, or changed on disk.
    void Listed();
    // The user opened a folder that cannot be opened; the list still shows the one before.
    void OpenFailed(const std::filesystem::path& folder, std::error_code error);

protected:
    // The folders are always shown open: no expand or collapse marks.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void Show(const std::filesystem::path& folder, FolderContents listing);
    void OpenItem(QTreeWidgetItem* item);
    void FolderChangedOnDisk();
    void ReadAgain();

    std::filesystem::path path;
    FolderContents contents;
    QFileSystemWatcher watcher;
    QTimer readAgainTimer;
    QElapsedTimer sinceRead;
};

} // namespace ui
