#pragma once

namespace ui {

// Screen readers hear a value label together with its caption, "Tiempo Total: 02:06" rather than a
// bare "02:06": a label that another label of the same container names as its buddy is announced
// with that label's text in front of its own. The name follows the value as it changes. Safe to
// call more than once.
void InstallCaptionedLabelAccessible();

} // namespace ui
