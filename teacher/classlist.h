#pragma once

#include "teacher/csv.h"

#include <QList>
#include <QString>

// A class list from a spreadsheet: its first row names the columns, each
// further row is one student, in the spreadsheet's order.
namespace ClassList {

struct Student
{
    int line = 0; // the row's line in the file
    QString name; // surname and name, as the login list shows it
    qint32 code = 0;
};

struct Parsed
{
    QList<Student> students;
    int badLine = 0;
    QString problem;

    bool ok() const { return badLine == 0; }
};

// A line the import refuses, or one it takes but the teacher should look at,
// and why; the name the line gives, if any.
struct Problem
{
    int line = 0;
    QString text;
    QString name;
};

// Every sound row and every faulty line of a file, for a preview. A problem
// of the whole file (no header, no name column) is the only one given.
// Warnings (a name twice, a first name missing) do not refuse the file.
struct Checked
{
    QList<Student> students;
    QList<Problem> problems;
    QList<Problem> warnings;
};

// Why a student cannot have `name`: empty, a control character or a mark of
// the text's direction in it (storedtext.h), or the guest's "ospite" in any
// case; empty when the name will do.
QString nameProblem(const QString &name);

// The students' codes from the file's code column, or given in sequence from
// firstCode, in the file's order.
enum class Codes { FromFile, Sequence };

// Names come from a column "NomeAlunno" (or "Alunno", "Nome", "Studente",
// "Nominativo", "Cognome e nome"), or from the columns "Cognome" and "Nome"
// together; codes from "IdAlunno" (or "Codice", "Id", "Matricola"). Headers
// are compared ignoring case, spaces and punctuation; other columns are
// ignored, and so are rows with every field empty. Every row is checked; the
// first bad one is reported and no student is returned with it.
Parsed parse(const Csv::Table &table, Codes codes, qint32 firstCode = 1);
// The same rules, going on past a faulty line: parse() is its first problem.
Checked check(const Csv::Table &table, Codes codes, qint32 firstCode = 1);

// The codes a file can give: from its own code column when it has one, else
// in sequence.
Codes fittingCodes(const Csv::Table &table);

// "1 studente aggiunto", "11 studenti aggiunti".
QString addedText(qsizetype count);

} // namespace ClassList
