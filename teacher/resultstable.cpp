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
                        const Exercise::Model &exercise)
{
    QHash<qint32, qsizetype> position;
    for (qsizetype i = 0; i < classList.size(); ++i)
        position.insert(classList[i].code, i);
    auto place = [&](const Result &r) {
        return position.value(r.student, std::numeric_limits<qsizetype>::max());
    };
    QList<Result> sorted = results;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Result &a, const Result &b) {
        if (place(a) != place(b))
            return place(a) < place(b);
        if (a.student != b.student)
            return a.student < b.student;
        return a.date < b.date;
    });

    const QStringList headers = exercise.headers();
    QList<QStringList> table = {header(exercise)};
    for (const Result &r : sorted) {
        const qsizetype at = place(r);
        QStringList row = {at < classList.size() ? classList[at].name : QString(),
                           QString::number(r.student), r.date.toString(Qt::ISODate), r.score,
                           r.computer};
        row.append(Answers::split(r.answers, headers));
        table.append(row);
    }
    return table;
}

} // namespace ResultsTable
