#pragma once

namespace ui {

// Screen readers hear the window's pick-only lists, the drive list (ui::DriveList) and the genre
// list, by a name of their own with the chosen entry as their value: "Unidad, ~ (/home/ana)",
// "Género, Blues". Qt's combo box interface answers its current entry for the name on Linux and so
// drops the accessible name the window gives it. Call before any such list exists: Qt picks a
// control's interface once, when first asked. Safe to call more than once.
void InstallPickListAccessible();

} // namespace ui
