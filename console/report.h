#pragma once

#include "teacher/classresults.h"
#include "teacher/gradebook.h"
#include "teacher/teacherregister.h"

#include <QDate>
#include <QString>

class QWidget;

// What the console prints: a test's results and one student's detail, as
// HTML laid out for an A4 page, in Italian.
namespace Report {

// The test as its page heads it.
struct Heading
{
    qint32 test = 0;
    QString title;
    QDate printed;
    Gradebook::Key key = Gradebook::designKey(); // the test's own exercise's
};

// The class's results: every student, their score and each question's points.
QString results(const Heading &heading, const QList<ClassResults::Line> &lines,
                const QList<ResultsTable::Earlier> &earlier);

// One student: each attempt, the stored one first, with every answer beside
// the key and the stored string as it is.
QString student(const Heading &heading, const ClassResults::Line &line,
                const QList<ResultsTable::Earlier> &earlier);

// Points of a line's questions, by the gradebook.
QList<Gradebook::Question> scored(const ClassResults::Line &line, const Gradebook::Key &key);

// "sì" / "no" / "non data".
QString verdictText(Gradebook::Verdict verdict);

// Writes `html` as a PDF file on A4; false (with why in `error`) when it cannot.
bool writePdf(const QString &html, const QString &path, QString *error = nullptr);

// The print preview of `html` on A4, from which it is printed.
void preview(QWidget *parent, const QString &html, const QString &title);

} // namespace Report
