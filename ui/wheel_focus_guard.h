#pragma once

class QComboBox;

namespace ui {

// A drop-down list takes the wheel only while it has the keyboard focus. Qt's lists step through
// their entries under a passing wheel, so scrolling over the genre or drive list changed the genre
// (saved with the next save) or the place (the browser jumped to another disk). Without the focus
// the wheel goes on to what holds the list; the wheel no longer gives the list the focus either.
void TakeWheelOnlyWithFocus(QComboBox* list);

} // namespace ui
