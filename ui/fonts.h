#pragma once

#include <QFont>

class QLabel;

namespace ui {

// The toolkit's default family at the 8.25 points the layout's fixed sizes were drawn for.
QFont LayoutFont(QFont font);

// A bold font asked for by name; where it is missing the system's fallback renders it.
QFont NamedBoldFont(const QString& family, qreal points);

// Makes the label's font smaller, if need be, until its text fits the label's width: a fallback
// font may be wider than the one asked for.
void ShrinkFontToFit(QLabel* label);

} // namespace ui
