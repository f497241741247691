#include "ui/directory_list.h"

#include "ui/folder_listing.h"

#include <QFile>
#include <QHeaderView>
#include <QStyle>

namespace ui {
namespace {

constexpr int NativePathRole = Qt::UserRole;

// "/" stays as it is; any other folder loses a trailing separator and "." or ".." steps.
std::filesystem::path Normalized(const std::filesystem::path& folder) {
    std::filesystem::path normal = folder.lexically_normal();
    if (normal.has_relative_path() && !normal.has_filename())
        normal = normal.parent_path();
    return normal;
}

QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text,
                               const std::filesystem::path& native, const QIcon& icon) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setIcon(0, icon);
    item->setData(0, NativePathRole, QByteArray::fromStdString(native.native()));
    return item;
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    // Qt's accessible tree keeps even a hidden header as its first child (its focus events count it);
    // without a label (Qt's default reads "1") it has nothing to announce.
    setHeaderLabel(QString());
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(10);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { openItem(item); });
}

QString DirectoryList::path() const {
    return DisplayText(path_);
}

void DirectoryList::setPath(const QString& path) {
    setNativePath(QFile::encodeName(path).toStdString());
}

bool DirectoryList::setNativePath(const std::filesystem::path& folder) {
    const std::filesystem::path normal = Normalized(folder);
    if (!normal.is_absolute())
        return false;
    const auto subfolders = ListSubfolders(normal);
    if (!subfolders)
        return false;

    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* current = nullptr;
    std::filesystem::path walked;
    for (const auto& part : normal) {
        walked /= part;
        current = AddFolderItem(current, this, DisplayText(part), walked, openIcon);
    }
    for (const auto& sub : *subfolders)
        AddFolderItem(current, this, sub.text, normal / sub.name, closedIcon);
    expandAll();
    setCurrentItem(current);
    scrollToItem(current);

    const bool changed = normal != path_;
    path_ = normal;
    if (changed)
        emit pathChanged();
    return true;
}

void DirectoryList::openItem(QTreeWidgetItem* item) {
    if (item)
        setNativePath(item->data(0, NativePathRole).toByteArray().toStdString());
}

} // namespace ui
