#include "playback/mpris_root_adaptor.h"

#include <QGuiApplication>
#include <QWidget>

namespace playback {

MprisRootAdaptor::MprisRootAdaptor(QWidget& playerWindow, QObject* exported)
    : QDBusAbstractAdaptor(exported), window(playerWindow) {}

QString MprisRootAdaptor::desktopEntry() const {
    // The menu entry's name without ".desktop", as the program gives it to the window system.
    return QGuiApplication::desktopFileName();
}

void MprisRootAdaptor::Raise() {
    if (window.isMinimized()) {
        window.showNormal();
    }
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace playback
