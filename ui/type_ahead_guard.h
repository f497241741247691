#pragma once

class QComboBox;

namespace ui {

// A drop-down list's type-ahead takes only plain typing. Qt's combo box searches its entries for
// the letter of any key press, even with Alt or Ctrl held, so an Alt+letter that is no access key
// (Alt+B while "Abrir" reads "Close") silently changed the pick. With the guard such a key is left
// to the window, as on every desktop, and does nothing unless something there answers it. The
// item views (the folder and file lists) already leave these keys alone.
void GuardTypeAhead(QComboBox* list);

} // namespace ui
