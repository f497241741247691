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
    Q_PROPERTY(QString path READ path NOTIFY listed)

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString path() const;
    const std::filesystem::path& nativePath() const { return path_; }
    // Shows `folder` when it can be opened and listed, reading it again when it is the one shown;
    // false (and nothing changed) otherwise.
    bool setNativePath(const std::filesystem::path& folder);
    // The same, with the reason when it cannot (nothing changed then).
    std::error_code open(const std::filesystem::path& folder);

    // The MP3 files of the shown folder, from the same read as its subfolders.
    const std::vector<ListedName>& mp3Files() const { return contents_.mp3Files; }

signals:
    // The folder at nativePath() was read: newly opened, opened again, or changed on disk.
    void listed();
    // The user opened a folder that cannot be opened; the list still shows the one before.
    void openFailed(const std::filesystem::path& folder, std::error_code error);

protected:
    // The folders are always shown open: no expand or collapse marks.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void show(const std::filesystem::path& folder, FolderContents contents);
    void openItem(QTreeWidgetItem* item);
    void folderChangedOnDisk();
    void readAgain();

    std::filesystem::path path_;
    FolderContents contents_;
    QFileSystemWatcher watcher_;
    QTimer readAgainTimer_;
    QElapsedTimer sinceRead_;
};

} // namespace ui
