#pragma once

#include "teacher/classlist.h"
#include "teacher/resultstable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Registro {
class Connection;
}

// What the teacher does to the register: set up a class and a test, lock and
// unlock it, take its results out. Every call opens its own connection, reads
// or writes, and closes it before it returns, so that no lock outlives it. A
// register failure is a Failure (see register/errors.h); a request the
// register's content does not allow is a Refused, with what stands in the way.
namespace TeacherRegister {

struct Refused
{
    QString message;
};

// A register as the teacher opens it: a file, or a server's URI naming the
// teacher's own role. A password the server asks for is held here, in memory
// only; without one, libpq looks in the password file (~/.pgpass).
struct Access
{
    Access() = default;
    Access(const QString &source) : source(source) {} // a file or a URI, as given
    QString source;
    QString password;
};

// Opens `connection` on the register as the teacher does (see Access).
void openConnection(Registro::Connection &connection, const Access &access);

// Makes a new register: a file that does not exist yet, in a folder that does
// (a missing one is more likely a share not mounted than one to make), or the
// tables in a server's database; with the demo class and tests when `demo`.
void create(const QString &target, bool demo);

// Whether the register can be opened and kept by this role: on a server, the
// classroom's role (which may only add results) is refused.
void check(const Access &access);

// Whether a failure to open a server only means that it wants a password, or
// another one.
bool wantsPassword(const QString &failureDescription);

// The class in the register's order.
QList<ResultsTable::Student> classList(const Access &access);

// The students whose code the register already has, as faulty lines of the
// file they come from: the reason importClass refuses a list.
QList<ClassList::Problem> importConflicts(const Access &access,
                                          const QList<ClassList::Student> &students);

// Adds the students in the given order, all or none: a code the register
// already has refuses the whole list.
void importClass(const Access &access, const QList<ClassList::Student> &students);

// A new name for a student; the code stays.
void renameStudent(const Access &access, qint32 code, const QString &name);

// Takes a student out of the class; their results stay in the register, read
// as those of a student no longer in the class.
void removeStudent(const Access &access, qint32 code);

// The code of a new test as typed: three digits, 100 to 999, since the
// student's program takes the first three characters of its file name.
std::optional<qint32> testCode(const QString &text);
QString testCodeRule();

// A new test, unlocked; its code must be new.
void addTest(const Access &access, qint32 id, const QString &name, qint32 page, qint32 number);
// The same from a typed code, refused unless testCode() takes it.
void addTestWithCode(const Access &access, const QString &code, const QString &name, qint32 page,
                     qint32 number);

void setLocked(const Access &access, qint32 id, bool locked);

// A test's title, page and number, its code and lock as they are.
void editTest(const Access &access, qint32 id, const QString &name, qint32 page, qint32 number);

// How many results the register holds for a test.
int resultCount(const Access &access, qint32 id);

// Deletes a test without results; one with results is refused (they would go
// with it): it can be locked instead.
void deleteTest(const Access &access, qint32 id);

// A test's stored results and the class, read in one short visit.
struct Sheet
{
    QList<ResultsTable::Student> classList;
    QList<ResultsTable::Result> results;
    QStringList badRows; // rows whose student code or date cannot be read, left out
    // The results students were given a new attempt after, by student and attempt.
    QList<ResultsTable::Earlier> earlier;
};
Sheet sheet(const Access &access, qint32 id);

// The results of a test as a spreadsheet's rows, the header first (see
// ResultsTable); the test must be in the register. A row whose student code
// or date cannot be read is left out and described in `badRows`.
QList<QStringList> results(const Access &access, qint32 id, QStringList *badRows = nullptr);

struct Test
{
    qint32 id = 0;
    QString name;
    QString page;        // as stored; empty when the register holds none
    QString number;      // likewise
    bool locked = false; // a null counts as unlocked, as the program reads it
};

// Every test, by code.
QList<Test> listTests(const Access &access);

// A student's stored result for a test, if there is one.
std::optional<ResultsTable::Result> findResult(const Access &access, qint32 test, qint32 student);

// Deletes a student's result for a test, so that it can be sat again; a
// Refused when there is none.
void deleteResult(const Access &access, qint32 test, qint32 student);

// Gives a student a new attempt at a test: their result moves, in one
// transaction, into the register's history of earlier attempts (made the
// first time it is needed), so that it stays readable and the student's
// program no longer finds it. A Refused when there is none. `reopened` is
// when, as the history keeps it.
void reopen(const Access &access, qint32 test, qint32 student, const QDateTime &reopened);

} // namespace TeacherRegister
