#pragma once

#include <QString>

#include <optional>

// Text read from a class list or the register that would steer whatever
// shows it: control characters (escape codes, line breaks, tabs, DEL and the
// C1 codes), the line and paragraph separators, and the marks and overrides
// of the text's direction (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069).
namespace StoredText {

bool isSteering(char32_t c);

// The first steering character of `text`, if any.
std::optional<char32_t> firstSteering(const QString &text);

// A character as a person reads it: "U+202E".
QString codePoint(char32_t c);

// `text` with every steering character written visibly: \xHH below U+0100
// ("\x1b", "\x0a"), \uHHHH above ("\u202e"); the rest as it is.
QString escaped(const QString &text);

} // namespace StoredText
