#pragma once

class QComboBox;
class QLineEdit;

namespace ui {

// A letter pressed with Alt held that is no access key does nothing, as on every desktop; Qt would
// take it as typing. A drop-down list searched its entries for it, so with a file open ("Abrir"
// reads "Close") Alt+B in the genre list picked Blues; a text box typed the letter. With the
// guard such a key goes on to the window, where nothing answers it. The folder and file lists
// already leave these keys alone.

// The list's type-ahead takes only plain (or shifted) letters: not with Alt, Ctrl or Meta held.
void IgnoreModifiedLetters(QComboBox* list);
// The box types no letter with Alt or Meta held; Ctrl+letter stays its editing keys (Ctrl+C...).
void IgnoreModifiedLetters(QLineEdit* box);

} // namespace ui
