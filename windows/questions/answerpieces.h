#pragma once

#include "core/answers.h"

#include <QList>
#include <QString>

class QAbstractButton;
class QObject;

// The rules by which a question window reads its answer key and writes its
// piece of the answers string.
namespace AnswerPieces {

// The points an answer control carries in its Tag; an empty mark counts 0.
double mark(const QObject *control);

// A group's weight: the mark of its first option whose mark is not empty.
double groupWeight(const QList<QAbstractButton *> &options);

// The chosen option of a group, the first checked in the group's order.
QAbstractButton *chosen(const QList<QAbstractButton *> &options);

// A row of a grid question: its label and its options, in the order
// Option1, Option2, ... of the row's index.
struct Row
{
    QString label;
    QList<QAbstractButton *> options;
};

// The rows of a grid window, in index order: row i is Label2_i with
// Option1_i .. Option<optionCount>_i.
QList<Row> rows(const QObject *window, int rowCount, int optionCount);

// What a row appends: its label, the separator, then " §" + caption + "§ "
// for the chosen option, if any.
QString rowPiece(const Row &row, const QString &separator);

} // namespace AnswerPieces
