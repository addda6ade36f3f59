/*
 * Lays out a test's results, stored and earlier ones together, as the rows of one table. rows
 * gives every result an attempt number, sorts them all in class order, then writes each under the
 * columns that header names. The attempts' column is added to the header and to the rows on the
 * same condition, so they stay equally wide.
 */
#include "teacher/resultstable.h"

#include "core/answers.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace ResultsTable {

QStringList header(const Exercise::Model &exercise)
{
    QStringList h = {QStringLiteral("Alunno"), QStringLiteral("IdAlunno"), QStringLiteral("Data"),
                     QStringLiteral("Punteggio"), QStringLiteral("Computer")};
    for (qsizetype q = 1; q <= exercise.questions.size(); ++q)
        h.append(QStringLiteral("Domanda %1").arg(q));
    return h;
}

QList<QStringList> rows(const QList<Result> &results, const QList<Student> &classList,
                        const QList<Earlier> &earlier, const Exercise::Model &exercise)
{
    QHash<qint32, qsizetype> position;
    for (qsizetype i = 0; i < classList.size(); ++i)
        position.insert(classList[i].code, i);
    auto place = [&](const Result &r) {
        // A code the class lacks gets the largest position, which sorts it after the whole class.
        return position.value(r.student, std::numeric_limits<qsizetype>::max());
    };
    // Every result with its attempt: the earlier ones by number, the stored
    // one after its student's earlier ones.
    QHash<qint32, int> attempts;
    QList<Earlier> all = earlier;
    for (const Earlier &e : earlier)
        attempts[e.result.student] = std::max(attempts.value(e.result.student), e.attempt);
    // value() gives 0 for a student without earlier attempts, whose result becomes attempt 1;
    // after attempts 1 and 2 the stored one is 3.
    for (const Result &r : results)
        all.append({r, attempts.value(r.student) + 1, {}});
    std::stable_sort(all.begin(), all.end(), [&](const Earlier &x, const Earlier &y) {
        const Result &a = x.result;
        const Result &b = y.result;
        if (place(a) != place(b))
            return place(a) < place(b);
        // Students outside the class all share one position, so the code has to keep their results
        // apart.
        if (a.student != b.student)
            return a.student < b.student;
        if (x.attempt != y.attempt)
            return x.attempt < y.attempt;
        return a.date < b.date;
    });

    const QStringList headers = exercise.headers();
    QList<QStringList> table = {header(exercise)};
    if (!earlier.isEmpty())
        table.front().append(QStringLiteral("Tentativo"));
    for (const Earlier &e : all) {
        const Result &r = e.result;
        const qsizetype at = place(r);
        QStringList row = {at < classList.size() ? classList[at].name : QString(),
                           QString::number(r.student), r.date.toString(Qt::ISODate), r.score,
                           r.computer};
        row.append(Answers::split(r.answers, headers));
        if (!earlier.isEmpty())
            row.append(QString::number(e.attempt));
        table.append(row);
    }
    return table;
}

} // namespace ResultsTable
