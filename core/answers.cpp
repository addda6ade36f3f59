#include "core/answers.h"

namespace Answers {

QString header(const QString &number, const QString &question, const QString &ending)
{
    return number + question.toUpper() + ending;
}

QString enclosed(const QString &caption)
{
    return Section + caption + Section;
}

QStringList headers()
{
    // The captions of lblRichiesta on the five question windows.
    static const QStringList list = {
        Answers::header({}, QStringLiteral("Quante entità hai individuato nel DB?"),
                        QStringLiteral(" ")),
        Answers::header(QStringLiteral("2."),
                        QStringLiteral("Quali, tra le seguenti definizioni, corrispondono a "
                                       "entità, attributi o a nessuno dei due?"),
                        QStringLiteral(" ")),
        Answers::header(QStringLiteral("3."),
                        QStringLiteral("Quale tipo di associazione esiste tra le seguenti "
                                       "entità?"),
                        QStringLiteral(" ")),
        Answers::header(QStringLiteral("4."),
                        QStringLiteral("Completa con i nomi delle entità e delle "
                                       "associazioni"),
                        QStringLiteral(" ") + Answers::Section),
        Answers::header(QStringLiteral("5."),
                        QStringLiteral("Sposta gli attributi nelle  entità giuste\""),
                        QStringLiteral(" ")),
    };
    return list;
}

QStringList split(const QString &stored)
{
    const QStringList heads = headers();
    // Where each header starts and where its answer starts; -1 when missing.
    qsizetype start[Questions];
    qsizetype from = 0;
    for (int q = 0; q < Questions; ++q) {
        start[q] = stored.indexOf(heads[q], from);
        if (start[q] >= 0)
            from = start[q] + heads[q].size();
    }
    static const QString close = QStringLiteral(" - ");
    QStringList answers;
    for (int q = 0; q < Questions; ++q) {
        if (start[q] < 0) {
            answers.append(QString());
            continue;
        }
        const qsizetype begin = start[q] + heads[q].size();
        qsizetype end = stored.size();
        for (int next = q + 1; next < Questions; ++next)
            if (start[next] >= 0) {
                end = start[next];
                break;
            }
        QString answer = stored.mid(begin, end - begin);
        if (answer.endsWith(close))
            answer.chop(close.size());
        answers.append(answer);
    }
    return answers;
}

} // namespace Answers
