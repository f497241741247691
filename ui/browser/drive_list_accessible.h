#pragma once

namespace ui {

// Screen readers hear the drive list (ui::DriveList) by a name of its own with the chosen place as
// its value, "Unidad, ~ (/home/ana)". Qt's combo box interface answers its current entry for the
// name on Linux and so drops the accessible name the window gives it. Call before any drive list
// exists: Qt picks a control's interface once, when first asked. Safe to call more than once.
void InstallDriveListAccessible();

} // namespace ui
