#pragma once

class QWidget;

namespace remote {

// What the desktop services on the session bus (MPRIS, the application's own interface) share.

// Whether the user's session has a bus to speak to: its address in the environment, or a socket at
// the runtime folder's well-known place. Without either libdbus would start a bus of its own
// (autolaunch), which no desktop program would see.
bool SessionBusExists();

// Brings `window` up in front of the others, out of the task bar if it was minimized.
void RaiseWindow(QWidget& window);

} // namespace remote
