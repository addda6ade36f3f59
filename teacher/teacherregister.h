#pragma once

#include "teacher/classlist.h"
#include "teacher/resultstable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the teacher does to the register: set up a class and a test, lock and
// unlock it, take its results out. A register failure is a Failure (see
// register/errors.h); a request the register's content does not allow is a
// Refused, with what stands in the way.
namespace TeacherRegister {

struct Refused
{
    QString message;
};

// Adds the students in the given order, all or none: a code the register
// already has refuses the whole list.
void importClass(const QString &file, const QList<ClassList::Student> &students);

// A new test, unlocked; its code must be new.
void addTest(const QString &file, qint32 id, const QString &name, qint32 page, qint32 number);

void setLocked(const QString &file, qint32 id, bool locked);

// The results of a test as a spreadsheet's rows, the header first (see
// ResultsTable); the test must be in the register. A row whose student code
// or date cannot be read is left out and described in `badRows`.
QList<QStringList> results(const QString &file, qint32 id, QStringList *badRows = nullptr);

struct Test
{
    qint32 id = 0;
    QString name;
    QString page;        // as stored; empty when the register holds none
    QString number;      // likewise
    bool locked = false; // a null counts as unlocked, as the program reads it
};

// Every test, by code.
QList<Test> listTests(const QString &file);

// The class list in the register's order, as the login list shows it.
QList<ResultsTable::Student> classList(const QString &file);

// A student's stored result for a test, if there is one.
std::optional<ResultsTable::Result> findResult(const QString &file, qint32 test, qint32 student);

// Deletes a student's result for a test, so that it can be sat again; a
// Refused when there is none.
void deleteResult(const QString &file, qint32 test, qint32 student);

} // namespace TeacherRegister
