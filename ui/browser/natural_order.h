#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace ui {

// Where a name goes in a file manager's order, as Spanish sorts it: letter case and accents
// ignored ("Álbum" beside "album"), "ñ" a letter of its own after "n", numbers by their value
// ("Pista 2" before "Pista 10"), blanks and punctuation before digits, digits before letters.
// Keys compare with <; names whose keys are equal need an order of their own.
//
// Built on Qt's own Unicode tables: a collator would map ICU's collation data, about 2 MiB of
// resident memory, only to list a folder.
using NaturalKey = std::vector<std::uint32_t>;

NaturalKey NaturalKeyOf(const QString& text);

} // namespace ui
