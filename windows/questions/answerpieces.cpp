#include "windows/questions/answerpieces.h"

#include "platform/numbers.h"

#include <QAbstractButton>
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

QString header(const QString &number, const QString &question, const QString &ending)
{
    return number + question.toUpper() + ending;
}

QString enclosed(const QString &caption)
{
    return Section + caption + Section;
}

} // namespace AnswerPieces
