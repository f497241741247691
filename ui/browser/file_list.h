#pragma once

#include "ui/browser/folder_listing.h"

#include <QListView>

#include <filesystem>
#include <vector>

namespace ui {

class FileListModel;

// The file list: the MP3 files of one folder. FileClicked() is raised when the user clicks a file
// or moves the selection with the keyboard. A row's tooltip is the hint the tag panel gave for its
// file when the file was chosen (an ID3v2 tag in it); the list itself never reads a file.
class FileList : public QListView {
    Q_OBJECT
    Q_PROPERTY(QString path READ Path)
    Q_PROPERTY(QString fileName READ FileName)

public:
    explicit FileList(QWidget* parent = nullptr);

    QString Path() const;
    QString FileName() const;

    const std::filesystem::path& NativePath() const;
    // The selected file's native name, without folder; empty while nothing is selected.
    std::filesystem::path NativeFileName() const;

    // Lists `files`, read from `folder`. For another folder nothing is selected afterwards; for the
    // one shown (read again), the selected file stays selected while it is still listed.
    void SetFolder(const std::filesystem::path& folder, SharedNames files);
    // The tooltip of the row of `name` (native, without folder) in the folder shown, plain text;
    // empty for none. Forgotten when another folder is shown.
    void SetFileHint(const std::filesystem::path& name, const QString& hint);
    // Marks the row of `file` (a full path; empty: none) as the one the player holds.
    void MarkOpenFile(const std::filesystem::path& file);
    // Selects the listed file `name` (native, without folder) as a click would, but without
    // raising FileClicked(); false when it is not listed.
    bool SelectFile(const std::filesystem::path& name);

signals:
    void FileClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const ListedName* SelectedEntry() const;

    FileListModel* listModel;
};

} // namespace ui
