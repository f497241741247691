#pragma once

#include <QString>

namespace ui {

// A Spanish reason for a system error that the program's own texts do not name: "error del
// sistema ECHRNG", with the error's name so that it can be looked up.
QString UnnamedSystemErrorText(int value);

} // namespace ui
