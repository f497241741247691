#include "ui/browser/file_list.h"

#include "text/outside_text.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <map>

namespace ui {

// The listed names, kept with their native bytes.
class FileListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void SetNames(const std::filesystem::path& shownFolder, SharedNames shownNames) {
        beginResetModel();
        if (shownFolder != folder)
            hints.clear();
        folder = shownFolder;
        names = std::move(shownNames);
        endResetModel();
    }
    const std::filesystem::path& Folder() const { return folder; }
    const ListedName& At(int row) const { return (*names)[static_cast<std::size_t>(row)]; }
    // The row listing `name`, or -1.
    int RowOf(const std::filesystem::path& name) const {
        if (name.empty())
            return -1;
        // Compared as bytes: a path's own comparison walks its parts, for each of 100,000 rows.
        const auto it = std::find_if(names->begin(), names->end(), [&](const ListedName& entry) {
            return entry.name.native() == name.native();
        });
        return it == names->end() ? -1 : static_cast<int>(it - names->begin());
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(names->size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return At(index.row()).text;
        // Only what reading the chosen file found: resting the pointer on a row never waits on the disk.
        if (IsOpen(index.row())) {
            // The file the player holds is marked as long as it holds it.
            if (role == Qt::DecorationRole)
                return OpenIcon();
            if (role == Qt::AccessibleDescriptionRole)
                return QCoreApplication::translate("ui::FileList", "Abierto en el reproductor");
        }
        if (role == Qt::ToolTipRole) {
            const auto hint = hints.find(At(index.row()).name);
            return hint == hints.end() || hint->second.isEmpty() ? QVariant() : text::RichText(hint->second);
        }
        return {};
    }
    void SetHint(const std::filesystem::path& name, const QString& hint) {
        hints[name] = hint;
        if (const int row = RowOf(name); row >= 0)
            emit dataChanged(index(row), index(row), {Qt::ToolTipRole});
    }

    void MarkOpen(const std::filesystem::path& file) {
        const int before = IsOpenFolder() ? RowOf(openFile.filename()) : -1;
        openFile = file;
        const int now = IsOpenFolder() ? RowOf(openFile.filename()) : -1;
        for (const int row : {before, now})
            if (row >= 0)
                emit dataChanged(index(row), index(row), {Qt::DecorationRole, Qt::AccessibleDescriptionRole});
    }

private:
    bool IsOpenFolder() const { return !openFile.empty() && openFile.parent_path() == folder; }
    bool IsOpen(int row) const { return IsOpenFolder() && At(row).name == openFile.filename(); }
    const QIcon& OpenIcon() const {
        if (openIcon.isNull())
            openIcon = QIcon::fromTheme(QStringLiteral("media-playback-start"),
                                        QApplication::style()->standardIcon(QStyle::SP_MediaPlay));
        return openIcon;
    }

    std::filesystem::path openFile; // the file the player holds, in whichever folder
    mutable QIcon openIcon;         // made on first need
    std::filesystem::path folder;
    SharedNames names = std::make_shared<const std::vector<ListedName>>();
    std::map<std::filesystem::path, QString> hints; // by native name, for the folder shown
};

FileList::FileList(QWidget* parent) : QListView(parent), listModel(new FileListModel(this)) {
    setModel(listModel);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, &FileList::FileClicked);
}

QString FileList::Path() const {
    return text::DisplayText(NativePath());
}

const std::filesystem::path& FileList::NativePath() const {
    return listModel->Folder();
}

QString FileList::FileName() const {
    const ListedName* entry = SelectedEntry();
    return entry ? entry->text : QString();
}

std::filesystem::path FileList::NativeFileName() const {
    const ListedName* entry = SelectedEntry();
    return entry ? entry->name : std::filesystem::path();
}

void FileList::SetFolder(const std::filesystem::path& folder, SharedNames files) {
    const bool sameFolder = folder == NativePath();
    const ListedName* selected = SelectedEntry();
    const std::filesystem::path keptSelected =
        sameFolder && selected ? selected->name : std::filesystem::path();
    const QModelIndex current = currentIndex();
    const std::filesystem::path keptCurrent =
        sameFolder && current.isValid() ? listModel->At(current.row()).name : std::filesystem::path();
    const int keptScroll = sameFolder ? verticalScrollBar()->value() : 0;

    listModel->SetNames(folder, std::move(files));
    if (!sameFolder)
        return;
    // Only the selection model is told: a file that stays selected is not clicked again.
    if (const int row = listModel->RowOf(keptCurrent); row >= 0)
        selectionModel()->setCurrentIndex(listModel->index(row), QItemSelectionModel::NoUpdate);
    if (const int row = listModel->RowOf(keptSelected); row >= 0)
        selectionModel()->select(listModel->index(row), QItemSelectionModel::ClearAndSelect);
    verticalScrollBar()->setValue(keptScroll);
}

void FileList::SetFileHint(const std::filesystem::path& name, const QString& hint) {
    listModel->SetHint(name, hint);
}

void FileList::MarkOpenFile(const std::filesystem::path& file) {
    listModel->MarkOpen(file);
}

bool FileList::SelectFile(const std::filesystem::path& name) {
    const int row = listModel->RowOf(name);
    if (row < 0)
        return false;
    const QModelIndex index = listModel->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // Arrows, Home, End, page keys and Space all end in a newly selected file.
    const ListedName* before = SelectedEntry();
    // Tabbing in with nothing chosen puts the focus frame on the first file without choosing it:
    // as in a file manager, the first arrow chooses that file instead of moving past it.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (!before && arrow && currentIndex().isValid() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        event->accept();
        emit FileClicked();
        return;
    }
    QListView::keyPressEvent(event);
    const ListedName* after = SelectedEntry();
    if (after && after != before)
        emit FileClicked();
}

const ListedName* FileList::SelectedEntry() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : &listModel->At(selected.front().row());
}

} // namespace ui
