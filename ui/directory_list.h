#pragma once

#include <QTreeWidget>

#include <filesystem>

namespace ui {

// The directory list: the folders of the current path from "/" down, each indented under the one
// before, then the current folder's subfolders. Double-click or Enter opens a folder.
class DirectoryList : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString path() const;
    void setPath(const QString& path);

    const std::filesystem::path& nativePath() const { return path_; }
    // Shows `folder` when it can be opened and listed; false (and nothing changed) otherwise.
    bool setNativePath(const std::filesystem::path& folder);

signals:
    void pathChanged();

protected:
    // The folders are always shown open: no expand or collapse marks.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void openItem(QTreeWidgetItem* item);

    std::filesystem::path path_;
};

} // namespace ui
