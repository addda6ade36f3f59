#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The exercises the register keeps: one pack per test, as Exercise::serialize
// makes it, in the table Esercizi (packs.sql, server-packs.sql).
namespace Registro {

class Connection;

// The stored pack of a test; none when the register keeps no packs or none
// for this test. On a server it is read through esercizio_verifica, the only
// way the classroom's role has.
std::optional<QByteArray> storedPack(Connection &connection, qint32 test);

// Whether the register has the table of packs (a register made before it
// has none until its first pack is added).
bool hasPacks(Connection &connection);

} // namespace Registro
