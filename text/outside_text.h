#pragma once

#include <QString>

#include <filesystem>

class QMessageBox;

// How a text that comes from outside the program (a file or folder name, a tag's text) is shown:
// as the characters it is, never as markup, and never turning the program's own words around it.
namespace text {

// A file or folder path as text: its bytes decoded as the system decodes file names, so that a
// name that is not valid UTF-8 stays readable (its stray bytes show as replacement characters).
QString DisplayText(const std::filesystem::path& native);

// `outside` as a part of one of the program's sentences, wrapped in Unicode isolates (U+2068 ...
// U+2069), so that a direction override or embedding in it (U+202E, U+202B...) ends with it. Its
// own isolate marks are balanced first, so that a stray U+2069 in it cannot close ours early.
QString Isolated(const QString& outside);

// `plain` as rich text that shows exactly its characters, for a tooltip. Qt guesses the format of
// a tooltip from its first line, so text with markup in it is made rich on purpose and escaped:
// spaces are kept and each newline breaks the line. Empty for an empty text (no tooltip).
QString RichText(const QString& plain);

// Makes `box` show its text as plain characters: no markup, no links to open.
void ShowAsPlainText(QMessageBox& box);

} // namespace text
