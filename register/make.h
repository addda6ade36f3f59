#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// Making a new register: the tables from the schema, and optionally a demo
// class with demo tests, so that a fresh machine has something to run on.
namespace RegistroNuovo {

// The schema's statements, in order.
QStringList schemaStatements();
// A server's further statements: the classroom role and its rights.
QStringList serverStatements();

// The table of exercises' packs, and on a server the classroom's way to read
// them; each may be run again on a register that has them.
QStringList packStatements(bool server);

// The same on the server of `uri`, in a connection of its own as the URI's
// user: a register made before packs gets their table and function. Returns
// an empty text, or why not.
QString addPackTablesOnServer(const QString &uri);

// Makes the tables in the open database `db`, in one transaction: the schema,
// on a server the classroom role's rights too, and the demo class and tests
// when `demo`. Returns an empty text, or why they could not be made.
QString fill(QSqlDatabase &db, bool server, bool demo);

// Makes the register file `path` (its folder too), or, for a postgresql://
// URI, the register's tables in that server's database, connecting as the
// URI's user (the database's owner; the password from the password file).
// Returns an empty text, or why it could not be made; an existing file is
// never touched.
QString create(const QString &path, bool demo);

// The demo class, in the order of the register: surname and name.
QStringList demoStudents();

} // namespace RegistroNuovo
