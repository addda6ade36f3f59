#include "windows/questions/answerpieces.h"

#include "core/answers.h"
#include "core/children.h"
#include "core/numbers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVariant>

namespace AnswerPieces {

double mark(const QObject *control)
{
    return Numbers::leadingNumber(control->property("Tag").toString());
}

double groupWeight(const QList<QAbstractButton *> &options)
{
    for (const QAbstractButton *option : options)
        if (!option->property("Tag").toString().isEmpty())
            return mark(option);
    return 0;
}

QAbstractButton *chosen(const QList<QAbstractButton *> &options)
{
    for (QAbstractButton *option : options)
        if (option->isChecked())
            return option;
    return nullptr;
}

QList<Row> rows(const QObject *window, int rowCount, int optionCount)
{
    QList<Row> result;
    for (int i = 0; i < rowCount; ++i) {
        Row row;
        const auto *label = Children::require<QLabel>(window, QStringLiteral("Label2_%1").arg(i));
        row.label = label->text();
        for (int n = 1; n <= optionCount; ++n) {
            auto *option = Children::require<QAbstractButton>(
                window, QStringLiteral("Option%1_%2").arg(n).arg(i));
            row.options.append(option);
        }
        result.append(row);
    }
    return result;
}

QString rowPiece(const Row &row, const QString &separator)
{
    QString piece = row.label + separator;
    if (const QAbstractButton *answer = chosen(row.options))
        piece += QLatin1Char(' ') + Answers::enclosed(answer->text()) + QLatin1Char(' ');
    return piece;
}

} // namespace AnswerPieces
