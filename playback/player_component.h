#pragma once

#include <QWidget>

#include <filesystem>

namespace playback {

// The component's open states as OpenStateChanged reports them.
enum OpenState : int {
    Closed = 0,
    Opening = 1, // a file was given and is being loaded
    Open = 2,    // the file is loaded and its duration is known
};

// The media player as the window sees it: the area it embeds, and the operations it drives.
class PlayerComponent : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void SetFileName(const std::filesystem::path& path) = 0; // empty path: close
    virtual void SetAutoStart(bool autoStart) = 0;                   // false: an opened file waits for Play
    virtual double DurationSeconds() const = 0;                      // 0 when nothing is open
    virtual double PositionSeconds() const = 0;                      // 0 when nothing is open

signals:
    // Raised on every real change of the open state, failures included.
    void OpenStateChanged(int previousState, int newState);
};

} // namespace playback
