#pragma once

#include <QIcon>

namespace ui {

// The program's icon, for the windows and the application.
QIcon ProgramIcon();

} // namespace ui
