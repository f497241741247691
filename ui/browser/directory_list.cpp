#include "ui/browser/directory_list.h"

#include "text/outside_text.h"
#include "ui/off_thread.h"

#include <QEvent>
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

// How long an open waits for its folder on the window's thread: a disk that answers within it
// shows the folder before the open returns, as if nothing ran elsewhere. A read again never waits.
constexpr std::chrono::milliseconds OpenPatience{30};

// How often an active window looks for its shown folder: one stat, off the window's thread.
constexpr std::chrono::seconds StillThereEvery{2};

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

DirectoryList::DirectoryList(QWidget* parent)
    : QTreeWidget(parent), watcher(this), readAgainTimer(this), stillThereTimer(this) {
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
    stillThereTimer.setInterval(StillThereEvery);
    connect(&stillThereTimer, &QTimer::timeout, this, [this] {
        if (isActiveWindow())
            CheckStillThere();
    });
    stillThereTimer.start();
}

bool DirectoryList::event(QEvent* event) {
    // The user may come back from renaming it in the file manager.
    if (event->type() == QEvent::WindowActivate)
        CheckStillThere();
    return QTreeWidget::event(event);
}

void DirectoryList::CheckStillThere() {
    if (path.empty() || reading || checking)
        return;
    checking = true;
    const std::filesystem::path folder = path;
    auto found = [this, folder](bool there) {
        checking = false;
        // Read again like any change: what is gone is then left the same way.
        if (!there && folder == path && !reading)
            ReadAgain();
    };
    auto run = RunOffThread(
        this, std::chrono::milliseconds(0),
        [folder] {
            std::error_code error;
            return std::filesystem::is_directory(folder, error);
        },
        found);
    if (run.result)
        found(*run.result);
}

QString DirectoryList::Path() const {
    return text::DisplayText(path);
}

void DirectoryList::Open(const std::filesystem::path& folder, Opened opened) {
    const std::filesystem::path normal = Normalized(folder);
    if (!normal.is_absolute()) {
        if (opened)
            opened(std::make_error_code(std::errc::no_such_file_or_directory));
        return;
    }
    Read(normal, OpenPatience, nullptr, [this, normal, opened = std::move(opened)](Listing listing) {
        if (listing.contents)
            Show(normal, std::move(listing.contents));
        if (opened)
            opened(listing.contents ? std::error_code() : listing.error);
    });
}

void DirectoryList::Read(const std::filesystem::path& folder, std::chrono::milliseconds patience,
                         SharedContents before, std::function<void(Listing listing)> done) {
    const std::uint64_t ticket = ++readTicket;
    const auto finish = [this, ticket, done = std::move(done)](Listing listing) {
        if (ticket != readTicket)
            return;
        reading = false;
        SetWaiting(false);
        done(std::move(listing));
    };
    auto run = RunOffThread(
        this, patience,
        [folder, before = std::move(before)] {
            Listing listing;
            if (std::optional<FolderContents> read = ReadFolder(folder, listing.error)) {
                listing.unchanged = before && *read == *before;
                listing.contents = std::make_shared<const FolderContents>(std::move(*read));
            }
            return listing;
        },
        finish);
    if (run.result) {
        finish(std::move(*run.result));
        return;
    }
    reading = true;
    // A read again in the background shows nothing; an open the user waits for says it waits.
    if (patience.count() > 0)
        SetWaiting(true);
}

void DirectoryList::SetWaiting(bool nowWaiting) {
    if (nowWaiting == waiting)
        return;
    waiting = nowWaiting;
    // The pointer says so over the lists too.
    if (waiting)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    emit WaitingChanged(waiting);
}

void DirectoryList::Show(const std::filesystem::path& folder, SharedContents listing) {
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
    for (const auto& sub : listing->subfolders) {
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
    // The folder's own rename reaches only its parent's watch.
    QStringList watched{text::DisplayText(folder)};
    if (folder.has_relative_path())
        watched.append(text::DisplayText(folder.parent_path()));
    if (watcher.directories() != watched) {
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
    Open(folder, [this, folder](std::error_code error) {
        if (!error)
            return;
        // The choice goes back to the folder shown, whose files the file list still holds.
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if (ItemPath(*it) == path) {
                setCurrentItem(*it);
                break;
            }
        emit OpenFailed(folder, error);
    });
}

void DirectoryList::FolderChangedOnDisk() {
    if (readAgainTimer.isActive())
        return;
    readAgainTimer.start(std::max<qint64>(SettleMs, MinimumGapMs - sinceRead.elapsed()));
}

void DirectoryList::ReadAgain() {
    // A read that waits for its disk shows what it finds; nothing piles up behind it.
    if (reading) {
        readAgainTimer.start(MinimumGapMs);
        return;
    }
    const std::filesystem::path folder = path;
    Read(folder, std::chrono::milliseconds(0), contents, [this, folder](Listing listing) {
        if (listing.contents) {
            sinceRead.start();
            // Changes that leave the lists as they were (a file touched, a text file added) show nothing.
            if (!listing.unchanged)
                Show(folder, std::move(listing.contents));
            return;
        }
        emit Gone(folder);
        OpenNearestAbove(folder);
    });
}

void DirectoryList::OpenNearestAbove(const std::filesystem::path& gone) {
    const std::filesystem::path up = gone.parent_path();
    if (up.empty() || up == gone)
        return;
    Open(up, [this, up](std::error_code error) {
        if (error)
            OpenNearestAbove(up);
    });
}

} // namespace ui
