#pragma once

#include <QObject>

#include <functional>

class QMimeData;
class QWidget;

namespace ui {

// Files and folders dragged from a file manager onto the widgets it watches. A drag that carries
// files is the target's wherever it lands: taken when `wanted` finds something in it to show,
// refused (the "no" cursor) otherwise. A drag of text or of web links still goes to the text box under it.
// A drop is always taken as a copy, so that no file manager removes what it offered as a move.
class PathDropTarget final : public QObject {
    Q_OBJECT
public:
    using Wanted = std::function<bool(const QMimeData& data)>;
    using Dropped = std::function<void(const QMimeData& data)>;

    PathDropTarget(Wanted wanted, Dropped dropped, QObject* parent = nullptr);

    void Watch(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Wanted wanted;
    Dropped dropped;
    bool taking = false; // the answer to the drag's entry, kept for its moves
};

} // namespace ui
