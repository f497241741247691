#include "ui/file_list.h"

#include <QAbstractListModel>
#include <QKeyEvent>

namespace ui {

// The listed names, kept with their native bytes.
class FileListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setNames(std::vector<ListedName> names) {
        beginResetModel();
        names_ = std::move(names);
        endResetModel();
    }
    const ListedName& at(int row) const { return names_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return at(index.row()).text;
    }

private:
    std::vector<ListedName> names_;
};

FileList::FileList(QWidget* parent) : QListView(parent), model_(new FileListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, &FileList::fileClicked);
}

QString FileList::path() const {
    return DisplayText(folder_);
}

QString FileList::fileName() const {
    const ListedName* entry = selectedEntry();
    return entry ? entry->text : QString();
}

std::filesystem::path FileList::nativeFileName() const {
    const ListedName* entry = selectedEntry();
    return entry ? entry->name : std::filesystem::path();
}

void FileList::setNativePath(const std::filesystem::path& folder) {
    model_->setNames(ListMp3Files(folder));
    const bool changed = folder != folder_;
    folder_ = folder;
    if (changed)
        emit pathChanged();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // Arrows, Home, End, page keys and Space all end in a newly selected file.
    const ListedName* before = selectedEntry();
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
