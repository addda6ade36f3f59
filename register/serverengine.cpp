#include "register/serverengine.h"

#include "register/registro.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace Registro {
namespace {
// The statements of the student's steps as the server runs them: the
// classroom login stores and reads back results only through the register's
// functions (server.sql), and every name is qualified with its schema.
struct Wording
{
    const char *statement;
    const char *onServer;
};
const Wording StepStatements[] = {
    {"INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione) "
     "VALUES (?, ?, ?, ?, ?, ?)",
     "SELECT public.registra_valutazione(?, ?, ?, ?, ?, ?)"},
    {"SELECT * FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?",
     "SELECT * FROM public.valutazione_precedente(?, ?)"},
    {"SELECT * FROM Verifiche WHERE IdVerifica = ?",
     "SELECT * FROM public.Verifiche WHERE IdVerifica = ?"},
    {"SELECT count(*) AS n FROM Valutazioni WHERE IdAlunno = ? AND IdVerifica = ? AND Data = ? "
     "AND Punteggio = ? AND NumComputer = ? AND Soluzione = ?",
     "SELECT public.valutazione_memorizzata(?, ?, ?, ?, ?, ?) AS n"},
};

// Spacing and case do not tell statements apart.
QString normalised(const QString &statement)
{
    return statement.simplified().toLower();
}
} // namespace

ServerEngine::ServerEngine(const ServerAddress &address)
    : DatabaseEngine(address.uri()), m_address(address)
{
}

void ServerEngine::open(const QString &user, const QString &password)
{
    if (!m_address.isValid())
        throw Failure(ErroreGenerale,
                      QStringLiteral("L'indirizzo del registro sul server non si può usare: %1.")
                          .arg(m_address.error));
    QSqlDatabase db = addDatabase(QStringLiteral("QPSQL"));
    if (!db.isValid())
        throw missingDriver(location(), QStringLiteral("PostgreSQL"),
                            QStringLiteral("libqt6sql6-psql"));
    setUp(db, m_address, busyTimeout());
    // Too many computers at once, or a server still starting: wait as for a
    // busy file, a little longer each time.
    QElapsedTimer waited;
    waited.start();
    for (int pause = 10;; pause = std::min(pause * 2, 80)) {
        if (user.isEmpty() ? db.open() : db.open(user, password))
            return;
        const Failure failed = failure(Call::Open, db.lastError());
        if (failed.code() != RegistroOccupato || waited.elapsed() >= busyTimeout().count())
            throw failed;
        QThread::msleep(pause + QRandomGenerator::global()->bounded(pause));
    }
}

// On a server a name is matched with regard to case, and unquoted names are
// kept in lower case: a table asked for by name is looked up without regard
// to case, its exact name first, as the file's engine does; only the
// register's own schema is looked in.
QString ServerEngine::tableStatement(const QString &name)
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    run(q,
        QStringLiteral("SELECT quote_ident(relname) FROM pg_catalog.pg_class "
                       "WHERE relkind IN ('r', 'v', 'm', 'f', 'p') "
                       "AND relnamespace = 'public'::pg_catalog.regnamespace "
                       "AND lower(relname) = lower(?) ORDER BY relname = ? DESC LIMIT 1"),
        {name.trimmed(), name.trimmed()});
    if (q.next())
        return QStringLiteral("SELECT * FROM public.") + q.value(0).toString();
    return QStringLiteral("SELECT * FROM public.") + quotedName(name);
}

QString ServerEngine::worded(const QString &statement) const
{
    const QString key = normalised(statement);
    for (const Wording &w : StepStatements)
        if (normalised(QString::fromLatin1(w.statement)) == key)
            return QString::fromLatin1(w.onServer);
    return statement;
}

void ServerEngine::run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    // Without values there is nothing to bind, and the server prepares no
    // CREATE INDEX: such a statement goes as it is.
    if (values.isEmpty()) {
        if (query.exec(statement))
            return;
    } else {
        if (!query.prepare(statement))
            throw failure(Call::Prepare, query.lastError());
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), values[i]);
        if (query.exec())
            return;
    }
    const QSqlError error = query.lastError();
    query.finish();
    throw failure(Call::Step, error);
}

Failure ServerEngine::failure(Call call, const QSqlError &error) const
{
    return failureForServer(call, error.nativeErrorCode(), error.databaseText(), location());
}

} // namespace Registro
