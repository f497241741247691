#include "ui/browser/directory_list.h"

#include "text/outside_text.h"

#include <QScrollBar>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace ui {
namespace {

constexpr int NativePathRole = Qt::UserRole;

// A burst of changes (a copy of a whole album) is read once after it settles a little, and a
// folder that keeps changing is read at most this often.
constexpr int SettleMs = 50;
constexpr int MinimumGapMs = 300;

QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text,
                               const std::filesystem::path& native, const QIcon& icon) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setIcon(0, icon);
    item->setData(0, NativePathRole, QByteArray::fromStdString(native.native()));
    return item;
}

std::filesystem::path ItemPath(const QTreeWidgetItem* item) {
    return item->data(0, NativePathRole).toByteArray().toStdString();
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QTreeWidget(parent), watcher(this), readAgainTimer(this) {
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
    connect(this, &QTreeWidget::itemActivated, this, &DirectoryList::OpenItem);
    readAgainTimer.setSingleShot(true);
    connect(&readAgainTimer, &QTimer::timeout, this, &DirectoryList::ReadAgain);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &DirectoryList::FolderChangedOnDisk);
}

QString DirectoryList::Path() const {
    return text::DisplayText(path);
}

bool DirectoryList::SetNativePath(const std::filesystem::path& folder) {
    return !Open(folder);
}

std::error_code DirectoryList::Open(const std::filesystem::path& folder) {
    const std::filesystem::path normal = Normalized(folder);
    if (!normal.is_absolute())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    std::error_code error;
    std::optional<FolderContents> read = ReadFolder(normal, error);
    if (!read)
        return error;
    Show(normal, std::move(*read));
    return {};
}

void DirectoryList::Show(const std::filesystem::path& folder, FolderContents listing) {
    const bool sameFolder = folder == path;
    // Reading the shown folder again keeps the folder the user had moved to and the scroll position.
    const std::filesystem::path keptCurrent = sameFolder && currentItem() ? ItemPath(currentItem()) : folder;
    const int keptScroll = sameFolder ? verticalScrollBar()->value() : 0;

    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* shown = nullptr;
    QTreeWidgetItem* current = nullptr;
    std::filesystem::path walked;
    for (const auto& part : folder) {
        walked /= part;
        shown = AddFolderItem(shown, this, text::DisplayText(part), walked, openIcon);
        if (walked == keptCurrent)
            current = shown;
    }
    for (const auto& sub : listing.subfolders) {
        QTreeWidgetItem* item = AddFolderItem(shown, this, sub.text, folder / sub.name, closedIcon);
        if (folder / sub.name == keptCurrent)
            current = item;
    }
    expandAll();
    setCurrentItem(current ? current : shown);
    if (sameFolder)
        verticalScrollBar()->setValue(keptScroll);
    else
        scrollToItem(shown);

    // The watcher drops a folder that is removed; one made again under the same name is watched anew.
    if (const QStringList watched{text::DisplayText(folder)}; watcher.directories() != watched) {
        if (!watcher.directories().isEmpty())
            watcher.removePaths(watcher.directories());
        watcher.addPaths(watched);
    }
    readAgainTimer.stop();
    sinceRead.start();
    path = folder;
    contents = std::move(listing);
    emit Listed();
}

void DirectoryList::OpenItem(QTreeWidgetItem* item) {
    if (!item)
        return;
    const std::filesystem::path folder = ItemPath(item);
    const std::error_code error = Open(folder);
    if (!error)
        return;
    // The choice goes back to the folder shown, whose files the file list still holds.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (ItemPath(*it) == path) {
            setCurrentItem(*it);
            break;
        }
    emit OpenFailed(folder, error);
}

void DirectoryList::FolderChangedOnDisk() {
    if (readAgainTimer.isActive())
        return;
    readAgainTimer.start(std::max<qint64>(SettleMs, MinimumGapMs - sinceRead.elapsed()));
}

void DirectoryList::ReadAgain() {
    std::error_code error;
    std::optional<FolderContents> read = ReadFolder(path, error);
    if (read) {
        sinceRead.start();
        // Changes that leave the lists as they were (a file touched, a text file added) show nothing.
        if (*read != contents)
            Show(path, std::move(*read));
        return;
    }
    // The shown folder went (removed, renamed, made unreadable): the nearest folder above it that
    // still opens is shown instead.
    for (std::filesystem::path up = path.parent_path(); !up.empty(); up = up.parent_path()) {
        if (!Open(up))
            return;
        if (up == up.root_path())
            break;
    }
}

} // namespace ui
