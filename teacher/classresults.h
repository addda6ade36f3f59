#pragma once

#include "exercise/builtin.h"
#include "teacher/teacherregister.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A test's results as the teacher watches them: every student of the class,
// handed in or not, and what the class got right.
namespace ClassResults {

struct Line
{
    qint32 code = 0;
    QString name;        // empty for a code the class list lacks
    bool inClass = true; // false: a result of a code the class list lacks
    bool handedIn = false;
    QDate date;
    QString score;
    QString computer;
    QStringList answers; // one a question, cut as the results export cuts them
    QString stored;      // the answers string, whole

    bool operator==(const Line &) const = default;
};

// The class in its order, then results of codes the class lacks, by code;
// the answers cut by the exercise's headers.
QList<Line> lines(const TeacherRegister::Sheet &sheet,
                  const Exercise::Model &exercise = Exercise::builtInModel());

// How many students of the class have handed in.
int handedIn(const QList<Line> &lines);
int classSize(const QList<Line> &lines);

// The class's scores: of the students of the class who handed in a score.
struct Summary
{
    int handedIn = 0;
    int classSize = 0;
    int scored = 0; // handed in with a score that is a number
    double mean = 0;
    double median = 0;
    int highest = 0;
    int lowest = 0;
};

Summary summary(const QList<Line> &lines);

struct Chart
{
    int results = 0;
    // For each question of the exercise in order, the share (0 to 1) of the
    // results with every group right; none for a question whose stored answer
    // does not tell (AnswerKey::of leaves it out). Empty with no results.
    QList<std::optional<double>> fullyRight;
    // Those questions without a share, by number (1 the first).
    QList<int> withoutBar;
    // Scores in ten bins: 0-9, 10-19, ..., 90-100.
    QList<int> scores;
};

Chart chart(const QList<ResultsTable::Result> &results,
            const Exercise::Model &exercise = Exercise::builtInModel());

} // namespace ClassResults
