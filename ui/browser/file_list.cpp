#include "ui/browser/file_list.h"

#include "text/outside_text.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <map>

namespace ui {

// The listed names, kept with their native bytes.
class FileListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setNames(const std::filesystem::path& folder, std::vector<ListedName> names) {
        beginResetModel();
        if (folder != folder_)
            hints_.clear();
        folder_ = folder;
        names_ = std::move(names);
        endResetModel();
    }
    const std::filesystem::path& folder() const { return folder_; }
    const ListedName& at(int row) const { return names_[static_cast<std::size_t>(row)]; }
    // The row listing `name`, or -1.
    int rowOf(const std::filesystem::path& name) const {
        if (name.empty())
            return -1;
        const auto it = std::find_if(names_.begin(), names_.end(),
                                     [&](const ListedName& entry) { return entry.name == name; });
        return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return at(index.row()).text;
        // Only what reading the chosen file found: resting the pointer on a row never waits on the disk.
        if (role == Qt::ToolTipRole) {
            const auto hint = hints_.find(at(index.row()).name);
            return hint == hints_.end() || hint->second.isEmpty() ? QVariant() : text::RichText(hint->second);
        }
        return {};
    }
    void setHint(const std::filesystem::path& name, const QString& hint) {
        hints_[name] = hint;
        if (const int row = rowOf(name); row >= 0)
            emit dataChanged(index(row), index(row), {Qt::ToolTipRole});
    }

private:
    std::filesystem::path folder_;
    std::vector<ListedName> names_;
    std::map<std::filesystem::path, QString> hints_; // by native name, for the folder shown
};

FileList::FileList(QWidget* parent) : QListView(parent), model_(new FileListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, &FileList::fileClicked);
}

QString FileList::path() const {
    return text::DisplayText(nativePath());
}

const std::filesystem::path& FileList::nativePath() const {
    return model_->folder();
}

QString FileList::fileName() const {
    const ListedName* entry = selectedEntry();
    return entry ? entry->text : QString();
}

std::filesystem::path FileList::nativeFileName() const {
    const ListedName* entry = selectedEntry();
    return entry ? entry->name : std::filesystem::path();
}

void FileList::setFolder(const std::filesystem::path& folder, std::vector<ListedName> files) {
    const bool sameFolder = folder == nativePath();
    const ListedName* selected = selectedEntry();
    const std::filesystem::path keptSelected =
        sameFolder && selected ? selected->name : std::filesystem::path();
    const QModelIndex current = currentIndex();
    const std::filesystem::path keptCurrent =
        sameFolder && current.isValid() ? model_->at(current.row()).name : std::filesystem::path();
    const int keptScroll = sameFolder ? verticalScrollBar()->value() : 0;

    model_->setNames(folder, std::move(files));
    if (!sameFolder)
        return;
    // Only the selection model is told: a file that stays selected is not clicked again.
    if (const int row = model_->rowOf(keptCurrent); row >= 0)
        selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
    if (const int row = model_->rowOf(keptSelected); row >= 0)
        selectionModel()->select(model_->index(row), QItemSelectionModel::ClearAndSelect);
    verticalScrollBar()->setValue(keptScroll);
}

void FileList::setFileHint(const std::filesystem::path& name, const QString& hint) {
    model_->setHint(name, hint);
}

bool FileList::selectFile(const std::filesystem::path& name) {
    const int row = model_->rowOf(name);
    if (row < 0)
        return false;
    const QModelIndex index = model_->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // Arrows, Home, End, page keys and Space all end in a newly selected file.
    const ListedName* before = selectedEntry();
    // Tabbing in with nothing chosen puts the focus frame on the first file without choosing it:
    // as in a file manager, the first arrow chooses that file instead of moving past it.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (!before && arrow && currentIndex().isValid() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        event->accept();
        emit fileClicked();
        return;
    }
    QListView::keyPressEvent(event);
    const ListedName* after = selectedEntry();
    if (after && after != before)
        emit fileClicked();
}

const ListedName* FileList::selectedEntry() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : &model_->at(selected.front().row());
}

} // namespace ui
