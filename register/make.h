#pragma once

#include <QString>
#include <QStringList>

// Making a new register: the tables from the schema, and optionally a demo
// class with demo tests, so that a fresh machine has something to run on.
namespace RegistroNuovo {

// The schema's statements, in order.
QStringList schemaStatements();

// Makes the register file `path` (its folder too). Returns an empty text, or
// why it could not be made; an existing file is never touched.
QString create(const QString &path, bool demo);

// The demo class, in the order of the register: surname and name.
QStringList demoStudents();

} // namespace RegistroNuovo
