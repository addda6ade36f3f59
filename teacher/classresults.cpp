/*
 * Turns a test's stored results into what the teacher sees. lines() joins the class list with the
 * results, and its list is what handedIn(), classSize() and summary() count over. chart() starts
 * from raw results instead, so a result of a code outside the class counts there if the caller
 * passes it. Nothing is kept between calls.
 */
#include "teacher/classresults.h"

#include "core/answers.h"
#include "teacher/answerkey.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace ClassResults {
namespace {

Line lineOf(const ResultsTable::Result &r, const QStringList &headers)
{
    Line l;
    l.code = r.student;
    l.handedIn = true;
    l.date = r.date;
    l.score = r.score;
    l.computer = r.computer;
    l.answers = Answers::split(r.answers, headers);
    l.stored = r.answers;
    return l;
}

} // namespace

QList<Line> lines(const TeacherRegister::Sheet &sheet, const Exercise::Model &exercise)
{
    const QStringList headers = exercise.headers();
    // The pointers lead into sheet.results, which must not change while the map is used. If a
    // student has two results, the later one replaces the earlier.
    QHash<qint32, const ResultsTable::Result *> byStudent;
    for (const ResultsTable::Result &r : sheet.results)
        byStudent.insert(r.student, &r);
    QList<Line> list;
    QSet<qint32> inClass;
    for (const ResultsTable::Student &s : sheet.classList) {
        Line l;
        if (const ResultsTable::Result *r = byStudent.value(s.code))
            l = lineOf(*r, headers);
        else
            l.answers = QStringList(headers.size(), QString());
        // Set after the branch because lineOf() replaces the whole line and knows no name, while a
        // student without a result still has code 0.
        l.code = s.code;
        l.name = s.name;
        list.append(l);
        inClass.insert(s.code);
    }
    QList<Line> strays;
    for (const ResultsTable::Result &r : sheet.results)
        if (!inClass.contains(r.student)) {
            strays.append(lineOf(r, headers));
            strays.back().inClass = false;
        }
    // Stable, so several results of one code keep the sheet's order.
    std::stable_sort(strays.begin(), strays.end(),
                     [](const Line &a, const Line &b) { return a.code < b.code; });
    return list + strays;
}

int handedIn(const QList<Line> &lines)
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [](const Line &l) { return l.inClass && l.handedIn; }));
}

int classSize(const QList<Line> &lines)
{
    return int(std::count_if(lines.begin(), lines.end(), [](const Line &l) { return l.inClass; }));
}

Summary summary(const QList<Line> &lines)
{
    Summary s;
    s.handedIn = handedIn(lines);
    s.classSize = classSize(lines);
    QList<int> scores;
    for (const Line &l : lines) {
        bool number = false;
        // A score such as "" or "n/a" fails here: its student still counts as handed in, but not
        // as scored.
        const int score = l.score.trimmed().toInt(&number);
        if (l.inClass && l.handedIn && number)
            scores.append(score);
    }
    s.scored = int(scores.size());
    if (scores.isEmpty())
        return s;
    std::sort(scores.begin(), scores.end());
    s.lowest = scores.front();
    s.highest = scores.back();
    const qsizetype half = scores.size() / 2;
    // With 60, 70, 80, 90, half is 2 and the median (70 + 80) / 2.0 = 75; with 60, 70, 80 it is
    // scores[1], 70.
    s.median = scores.size() % 2 ? scores[half] : (scores[half - 1] + scores[half]) / 2.0;
    s.mean = std::accumulate(scores.begin(), scores.end(), 0.0) / double(scores.size());
    return s;
}

Chart chart(const QList<ResultsTable::Result> &results, const Exercise::Model &exercise)
{
    Chart c;
    c.results = int(results.size());
    c.scores = QList<int>(10, 0);
    const QList<AnswerKey::Question> key = AnswerKey::of(exercise);
    const QStringList headers = exercise.headers();
    for (int n = 1; n <= exercise.questions.size(); ++n)
        if (std::none_of(key.begin(), key.end(),
                         [n](const AnswerKey::Question &k) { return k.number == n; }))
            c.withoutBar.append(n);
    // Runs parallel to key, not to the exercise's questions: key may skip some, so the question's
    // own number gives the place in answers and fullyRight.
    QList<int> right(key.size(), 0);
    for (const ResultsTable::Result &r : results) {
        const QStringList answers = Answers::split(r.answers, headers);
        for (qsizetype q = 0; q < key.size(); ++q)
            if (AnswerKey::fullyRight(key[q], answers.value(key[q].number - 1)))
                ++right[q];
        bool number = false;
        const int score = r.score.trimmed().toInt(&number);
        // 87 goes to bin 8; 100 would give 10, and the clamp puts it in bin 9.
        if (number)
            ++c.scores[std::clamp(score / 10, 0, 9)];
    }
    if (c.results > 0) {
        // Resizing leaves every share unset, and the loop fills those in key. Three right out of
        // four results give 0.75.
        c.fullyRight.resize(exercise.questions.size());
        for (qsizetype q = 0; q < key.size(); ++q)
            c.fullyRight[key[q].number - 1] = double(right[q]) / c.results;
    }
    return c;
}

} // namespace ClassResults
