#pragma once

#include <QFont>

#include <thread>

class QLabel;

namespace ui {

// Reads the system's font configuration and font caches on a thread of its own, which the
// first font the window asks for would otherwise read on the window's thread; meant to run while
// QApplication is made, and joined before the window is.
std::jthread ReadFontConfiguration();

// The free faces made to stand in for the layout's named fonts: Comic Neue for "Comic Sans MS",
// the metric-compatible Liberation Sans for "MS Sans Serif". Each is asked for only where the
// named family is not installed, so a user's own copy of the real font still wins. Safe to call
// more than once; the window and the About box call it before they build their controls.
void InsertFontStandIns();

// Makes `standIn` render `family` where `family` is not installed and `standIn` is; true when it
// does. Qt tries a family's substitutes before the system's fallback for the name.
bool InsertFontStandIn(const QString& family, const QString& standIn);

// The layout's default font: "MS Sans Serif" at the 8.25 points its fixed sizes were drawn for.
QFont LayoutFont();

// A bold font asked for by name.
QFont NamedBoldFont(const QString& family, qreal points);

// The last resort where no stand-in is installed and the system's fallback is wider than the font
// the layout was drawn for: makes the label's font smaller until its text fits the label's width.
void ShrinkFontToFit(QLabel* label);

} // namespace ui
