/*
 * Picks a group's checked option and builds a grid row's text around it. With nothing checked,
 * chosen returns null and the row ends after its label and separator.
 */
#include "windows/questions/answerpieces.h"

#include "core/answers.h"

#include <QAbstractButton>

namespace AnswerPieces {

QAbstractButton *chosen(const QList<QAbstractButton *> &options)
{
    for (QAbstractButton *option : options)
        if (option->isChecked())
            return option;
    return nullptr;
}

QString rowPiece(const Row &row, const QString &separator)
{
    QString piece = row.label + separator;
    if (const QAbstractButton *answer = chosen(row.options))
        piece += QLatin1Char(' ') + Answers::enclosed(answer->text()) + QLatin1Char(' ');
    return piece;
}

} // namespace AnswerPieces
