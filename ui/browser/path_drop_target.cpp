#include "ui/browser/path_drop_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace ui {
namespace {

// A copy when the source offers one, else a link: never a move.
Qt::DropAction HarmlessAction(Qt::DropActions possible) {
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Files from a file manager; a link dragged from a web page is left to the widget under it.
bool CarriesFiles(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool Answer(QDropEvent& event, bool take) {
    const Qt::DropAction action = HarmlessAction(event.possibleActions());
    if (take && action != Qt::IgnoreAction) {
        event.setDropAction(action);
        event.accept();
        return true;
    }
    event.ignore();
    return false;
}

} // namespace

PathDropTarget::PathDropTarget(Wanted isWanted, Dropped onDropped, QObject* parent)
    : QObject(parent), wanted(std::move(isWanted)), dropped(std::move(onDropped)) {}

void PathDropTarget::Watch(QWidget& widget) {
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
}

bool PathDropTarget::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto& drag = static_cast<QDragEnterEvent&>(*event);
        if (!CarriesFiles(*drag.mimeData()))
            return false;
        // The files are looked at once, when the drag comes in, not on every move.
        taking = Answer(drag, wanted(*drag.mimeData()));
        return true;
    }
    case QEvent::DragMove: {
        auto& drag = static_cast<QDragMoveEvent&>(*event);
        if (!CarriesFiles(*drag.mimeData()))
            return false;
        Answer(drag, taking);
        return true;
    }
    case QEvent::DragLeave:
        taking = false;
        return false;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        if (!CarriesFiles(*drop.mimeData()))
            return false;
        const bool take = taking && wanted(*drop.mimeData());
        taking = false;
        if (Answer(drop, take))
            dropped(*drop.mimeData());
        return true;
    }
    default:
        return false;
    }
}

} // namespace ui
