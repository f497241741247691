#pragma once

// Lets QCOMPARE print the tag's text fields when they differ: NULs, blanks and characters outside
// ASCII are shown escaped, so a field off by one padding byte is visible in the failure message.

#include <QStringView>
#include <QTest>

#include <string>

namespace QTest {
template <> inline char* toString<std::u16string>(const std::u16string& text) {
    return toPrettyUnicode(QStringView(text.data(), qsizetype(text.size())));
}
} // namespace QTest
