#pragma once

#include "core/answers.h"

#include <QList>
#include <QString>

class QAbstractButton;
class QObject;

// How a question window writes its piece of the answers string.
namespace AnswerPieces {

// The chosen option of a group, the first checked in the group's order.
QAbstractButton *chosen(const QList<QAbstractButton *> &options);

// A row of a grid question: its label and its options, in the order
// Option1, Option2, ... of the row's index.
struct Row
{
    QString label;
    QList<QAbstractButton *> options;
};

// What a row appends: its label, the separator, then " §" + caption + "§ "
// for the chosen option, if any.
QString rowPiece(const Row &row, const QString &separator);

} // namespace AnswerPieces
