#pragma once

#include <QString>
#include <QStringList>

// The answers string: how the question windows write it and how a stored one
// is cut into the answers of the five questions.
namespace Answers {

inline constexpr int Questions = 5;

// The section sign that encloses a chosen answer.
inline constexpr QChar Section = QChar(0x00A7);

// The question number ("2.", or empty for question 1), the question in upper
// case, then the ending (" ", or " §" for question 4).
QString header(const QString &number, const QString &question, const QString &ending);

// "§" + caption + "§": an answer as the answers string keeps it.
QString enclosed(const QString &caption);

// The header each question window writes before its answers: its number and
// point (none for question 1), its question in upper case, then " " (" §" for
// question 4).
QStringList headers();

// The answer of each question: the text after its header up to the next
// header, without the closing " - ". A header the string lacks gives an
// empty answer; text before the first header is not an answer.
QStringList split(const QString &stored);

} // namespace Answers
