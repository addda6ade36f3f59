/*
 * Writes the pieces of the answers string and cuts a stored string back into one answer per
 * header. split() first locates the headers in order, then takes the text between them.
 */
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

QStringList split(const QString &stored, const QStringList &headers)
{
    const qsizetype questions = headers.size();
    // Where each header starts and where its answer starts; -1 when missing.
    QList<qsizetype> start(questions, -1);
    qsizetype from = 0;
    for (qsizetype q = 0; q < questions; ++q) {
        start[q] = stored.indexOf(headers[q], from);
        // The next search starts past this header; a missing one leaves the position alone, so
        // later headers can still be found.
        if (start[q] >= 0)
            from = start[q] + headers[q].size();
    }
    static const QString close = QStringLiteral(" - ");
    QStringList answers;
    for (qsizetype q = 0; q < questions; ++q) {
        if (start[q] < 0) {
            answers.append(QString());
            continue;
        }
        const qsizetype begin = start[q] + headers[q].size();
        qsizetype end = stored.size();
        for (qsizetype next = q + 1; next < questions; ++next)
            if (start[next] >= 0) {
                end = start[next];
                break;
            }
        // With headers "A " and "2.B ", the string "A x - 2.B y" has starts 0 and 6: the first cut
        // is "x - ", trimmed to "x", and the second is "y".
        QString answer = stored.mid(begin, end - begin);
        if (answer.endsWith(close))
            answer.chop(close.size());
        answers.append(answer);
    }
    return answers;
}

} // namespace Answers
