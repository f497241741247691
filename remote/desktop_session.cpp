/*
 * Checks for a session bus without connecting to it, and brings a window to the front.
 */
#include "remote/desktop_session.h"

#include <QFileInfo>
#include <QString>
#include <QWidget>

namespace remote {

bool SessionBusExists() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

void RaiseWindow(QWidget& window) {
    // show() alone would leave a minimized window minimized, so that state is cleared first.
    if (window.isMinimized()) {
        window.showNormal();
    }
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace remote
