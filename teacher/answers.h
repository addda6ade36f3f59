#pragma once

#include <QString>
#include <QStringList>

// The stored answers string of a result, cut into the answers of the five
// questions.
namespace Answers {

inline constexpr int Questions = 5;

// The header each question window writes before its answers: its number and
// point (none for question 1), its question in upper case, then " " (" §" for
// question 4).
QStringList headers();

// The answer of each question: the text after its header up to the next
// header, without the closing " - ". A header the string lacks gives an
// empty answer; text before the first header is not an answer.
QStringList split(const QString &stored);

} // namespace Answers
