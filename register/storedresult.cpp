/*
 * Counts, with one query, the register's rows equal to a result.
 */
#include "register/storedresult.h"

#include "register/registro.h"

namespace Pending {

bool isStored(Registro::Connection &connection, const Result &r)
{
    Registro::RowSet rs;
    // ServerEngine recognises this statement by its wording, so StepStatements must change with
    // it. A null QString would be bound as NULL, which equals nothing; an empty text is sent
    // instead.
    rs.open(QStringLiteral("SELECT count(*) AS n FROM Valutazioni WHERE IdAlunno = ? AND "
                           "IdVerifica = ? AND Data = ? AND Punteggio = ? AND NumComputer = ? "
                           "AND Soluzione = ?"),
            connection,
            {r.student, r.test, r.date, r.score,
             r.computer.isNull() ? QStringLiteral("") : r.computer,
             r.answers.isNull() ? QStringLiteral("") : r.answers});
    const bool stored = !rs.eof() && Registro::toLong(rs.value(QStringLiteral("n"))) > 0;
    rs.close();
    return stored;
}

} // namespace Pending
