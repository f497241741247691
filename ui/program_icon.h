#pragma once

#include <QIcon>

namespace ui {

// The program's icon, for the windows and the application, in every size it is drawn at up to
// `largest` pixels (all of them by default).
QIcon ProgramIcon(int largest = 0);

} // namespace ui
