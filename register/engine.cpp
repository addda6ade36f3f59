/*
 * Holds what both kinds of register share: the life of the named Qt connection, writes grouped in
 * a transaction, and the choice of engine from a connection string. An engine registers its
 * connection through addDatabase, and later calls find it again by name. The transaction helpers
 * leave running statements and wording errors to the derived engine's virtual methods, and they
 * roll back only on a thrown Failure.
 */
#include "register/engine.h"

#include "register/fileengine.h"
#include "register/location.h"
#include "register/server.h"
#include "register/serverengine.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace Registro {

DatabaseEngine::DatabaseEngine(QString location) : m_location(std::move(location)) {}

DatabaseEngine::~DatabaseEngine()
{
    // No name means addDatabase was never called, so there is nothing to remove.
    if (m_name.isEmpty())
        return;
    {
        // The inner block ends this handle before removeDatabase, which warns about a connection
        // still in use while a handle exists. The false keeps the lookup from opening the
        // connection.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void DatabaseEngine::runTogether(QSqlQuery &query, const QString &begin,
                                 const QList<std::pair<QString, QVariantList>> &statements)
{
    QSqlDatabase db = database();
    // A server's driver prepares every statement, and BEGIN cannot be: the
    // driver's own transaction then.
    if (!begin.isEmpty())
        run(query, begin, {});
    else if (!db.transaction())
        throw failure(Call::Step, db.lastError());
    // The transaction starts before the try, so a begin that fails is not followed by a rollback.
    try {
        for (const auto &[statement, values] : statements) {
            if (!values.isEmpty())
                run(query, worded(statement), values);
            else if (!query.exec(worded(statement))) // a server prepares no CREATE
                throw failure(Call::Step, query.lastError());
        }
        // Releases the last statement, which could otherwise still be active when the commit runs.
        query.finish();
        if (!db.commit())
            throw failure(Call::Step, db.lastError());
    } catch (const Failure &) {
        db.rollback(); // a failed one has nothing more to say
        throw;
    }
}

QSqlDatabase DatabaseEngine::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlDatabase DatabaseEngine::addDatabase(const QString &driver)
{
    // Shared by all engines, so names never repeat in a process ("registro-1", "registro-2"); Qt
    // would replace an existing connection added again under the same name.
    static std::atomic<quint64> counter{0};
    m_name = QStringLiteral("registro-%1").arg(++counter);
    return QSqlDatabase::addDatabase(driver, m_name);
}

void DatabaseEngine::writeEach(const QString &statement, const QList<QVariantList> &rows)
{
    writeEachIn({}, statement, rows);
}

// A driver that prepares every statement on the server (PostgreSQL) cannot
// prepare BEGIN: without `begin` the transaction is the driver's own.
void DatabaseEngine::writeEachIn(const QString &begin, const QString &statement,
                                 const QList<QVariantList> &rows)
{
    QSqlDatabase db = database();
    const auto plain = [&](const QString &text) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        run(q, text, {});
    };
    if (!begin.isEmpty())
        plain(begin);
    else if (!db.transaction())
        throw failure(Call::Step, db.lastError());
    try {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(statement))
            throw failure(Call::Prepare, q.lastError());
        // Values are bound by position, and each round overwrites those of the row before. With no
        // rows the transaction commits without having written anything.
        for (const QVariantList &values : rows) {
            for (qsizetype i = 0; i < values.size(); ++i)
                q.bindValue(int(i), values[i]);
            if (!q.exec())
                throw failure(Call::Step, q.lastError());
        }
        q.finish();
        // Ends the transaction the same way it was started: by statement after `begin`, by the
        // driver otherwise.
        if (!begin.isEmpty())
            plain(QStringLiteral("COMMIT"));
        else if (!db.commit())
            throw failure(Call::Step, db.lastError());
    } catch (const Failure &) {
        try {
            if (!begin.isEmpty())
                plain(QStringLiteral("ROLLBACK"));
            else
                db.rollback();
        } catch (const Failure &) {
            // closing the connection rolls back all the same
        }
        // Rethrows the failure that stopped the write, not one from the rollback, which the inner
        // catch has already dealt with.
        throw;
    }
}

std::unique_ptr<DatabaseEngine> engineFor(const QString &connectionString)
{
    const QString source = dataSourcePath(connectionString);
    if (isServerUri(source))
        return std::make_unique<ServerEngine>(parseServerUri(source));
    return std::make_unique<FileEngine>(source);
}

// Outer spaces do not count: " Studenti " is a name, "SELECT 1" is not. A name with a space inside
// counts as a statement, and an empty text as a name.
bool isBareName(const QString &commandText)
{
    for (const QChar c : commandText.trimmed())
        if (c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(';'))
            return false;
    return true;
}

QString quotedName(const QString &name)
{
    // Doubling the inner quotes keeps them part of the identifier: a"b becomes "a""b".
    QString quoted = name.trimmed();
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace Registro
