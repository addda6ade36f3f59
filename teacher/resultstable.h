#pragma once

#include "exercise/builtin.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The results of a test as a spreadsheet's rows, each question's answer in a
// column of its own.
namespace ResultsTable {

struct Result
{
    qint32 student = 0;
    QDate date;
    QString score; // as stored; empty when the register holds none
    QString computer;
    QString answers; // the stored answers string, whole
};

// A result a student was given a new attempt after: kept, numbered from 1.
struct Earlier
{
    Result result;
    int attempt = 0;
    QString reopened; // when the new attempt was given, yyyy-mm-ddThh:mm:ss
};

struct Student
{
    qint32 code = 0;
    QString name;
};

// "Alunno", "IdAlunno", "Data", "Punteggio", "Computer", then "Domanda 1" and
// on, one for each question of the exercise.
QStringList header(const Exercise::Model &exercise = Exercise::builtInModel());

// The header, then one row per result: the students in the class list's order,
// then results of codes the class list lacks (their name empty) by code; a
// student's results by date. Dates as yyyy-mm-dd, which spreadsheets read in
// every language.
// The answers are cut by the exercise's headers. With earlier attempts a last
// column "Tentativo" numbers each student's attempts from 1, the stored
// result last; each earlier one stands just before its student's later ones.
QList<QStringList> rows(const QList<Result> &results, const QList<Student> &classList,
                        const QList<Earlier> &earlier = {},
                        const Exercise::Model &exercise = Exercise::builtInModel());

} // namespace ResultsTable
