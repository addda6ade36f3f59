#pragma once

#include <QString>
#include <QStringList>

// The answers string: how the question windows write it and how a stored one
// is cut into the answers of its questions.
namespace Answers {

// The section sign that encloses a chosen answer.
inline constexpr QChar Section = QChar(0x00A7);

// The question number ("2.", or empty for the first), the question in upper
// case, then the ending (" ", or " §" for lists over a picture).
QString header(const QString &number, const QString &question, const QString &ending);

// "§" + caption + "§": an answer as the answers string keeps it.
QString enclosed(const QString &caption);

// The answer of each question, by the headers of the exercise's questions in
// order: the text after its header up to the next header, without the
// closing " - ". A header the string lacks gives an empty answer; text before
// the first header is not an answer.
QStringList split(const QString &stored, const QStringList &headers);

} // namespace Answers
