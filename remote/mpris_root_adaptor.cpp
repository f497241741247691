#include "remote/mpris_root_adaptor.h"

#include "remote/desktop_session.h"

#include <QGuiApplication>

namespace remote {

MprisRootAdaptor::MprisRootAdaptor(QWidget& playerWindow, QObject* exported)
    : QDBusAbstractAdaptor(exported), window(playerWindow) {}

QString MprisRootAdaptor::desktopEntry() const {
    // The menu entry's name without ".desktop", as the program gives it to the window system.
    return QGuiApplication::desktopFileName();
}

void MprisRootAdaptor::Raise() {
    RaiseWindow(window);
}

} // namespace remote
