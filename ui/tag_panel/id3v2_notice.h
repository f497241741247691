#pragma once

#include "ui/tag_panel/chosen_file.h"

#include <QString>

#include <optional>

namespace ui {

// What the user should know before editing the ID3v1 tag of a file that begins with an ID3v2 tag
// (which most players show instead), its title included; empty for other files. Plain text: a
// tooltip makes it rich on purpose (text::RichText).
QString Id3v2Notice(const std::optional<Id3v2Summary>& summary);

} // namespace ui
