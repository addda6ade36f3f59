/*
 * Reads a test's exercise pack from the register, with one query for a server and another for a
 * file. The presence of packs is checked first, so a register without them gives no pack instead
 * of a failed query.
 */
#include "register/exercisestore.h"

#include "register/registro.h"
#include "register/server.h"

namespace Registro {

bool hasPacks(Connection &connection)
{
    RowSet rows;
    // to_regprocedure yields NULL for an unknown function instead of raising an error. Both
    // queries name their column "presente", so one read serves the two.
    if (isServerUri(connection.file()))
        rows.open(QStringLiteral("SELECT to_regprocedure('public.esercizio_verifica(integer)') "
                                 "IS NOT NULL AS presente"),
                  connection);
    else
        rows.open(QStringLiteral("SELECT count(*) > 0 AS presente FROM sqlite_master "
                                 "WHERE type = 'table' AND lower(name) = 'esercizi'"),
                  connection);
    return isYes(rows.value(QStringLiteral("presente")));
}

std::optional<QByteArray> storedPack(Connection &connection, qint32 test)
{
    if (!hasPacks(connection))
        return std::nullopt;
    RowSet rows;
    rows.open(isServerUri(connection.file())
                  ? QStringLiteral("SELECT public.esercizio_verifica(?) AS Pacchetto")
                  : QStringLiteral("SELECT Pacchetto FROM Esercizi WHERE IdVerifica = ?"),
              connection, {test});
    if (rows.eof())
        return std::nullopt;
    const QVariant value = rows.value(QStringLiteral("Pacchetto"));
    // Selecting a function that returns NULL still gives a row, so the end-of-rows test alone
    // would not catch a missing pack.
    if (value.isNull())
        return std::nullopt;
    return value.toByteArray();
}

} // namespace Registro
