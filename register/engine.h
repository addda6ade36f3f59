#pragma once

#include "register/errors.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <utility>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// One kind of register behind Connection and RowSet (registro.h): the file
// (fileengine.h) or the server (serverengine.h). Each engine knows how it
// opens, how it words and runs a statement and how it names its failures, and
// owns its Qt connection from open() to its end.
namespace Registro {

class DatabaseEngine
{
public:
    virtual ~DatabaseEngine();
    DatabaseEngine(const DatabaseEngine &) = delete;
    DatabaseEngine &operator=(const DatabaseEngine &) = delete;

    // Opens the register; throws the Failure that stops it.
    virtual void open(const QString &user, const QString &password) = 0;

    // The register file on this machine, or the server's URI without password.
    const QString &location() const { return m_location; }

    // The statement that reads a whole table or saved query asked for by name.
    virtual QString tableStatement(const QString &name) = 0;
    // A statement as this engine runs it.
    virtual QString worded(const QString &statement) const { return statement; }
    // Prepares `statement` on `query` and runs it with its values.
    virtual void run(QSqlQuery &query, const QString &statement, const QVariantList &values) = 0;
    // The same for a statement that changes the register (Connection::execute).
    virtual void write(QSqlQuery &query, const QString &statement, const QVariantList &values)
    {
        run(query, statement, values);
    }
    // Runs `statement` once for each row of values, prepared once, in one
    // transaction: every row or none.
    virtual void writeEach(const QString &statement, const QList<QVariantList> &rows);
    // Statements that change the register together, in one transaction: all
    // or none (Connection::executeTogether).
    virtual void writeTogether(QSqlQuery &query,
                               const QList<std::pair<QString, QVariantList>> &statements)
    {
        runTogether(query, {}, statements);
    }
    // The failure for what the driver reported from `call`.
    virtual Failure failure(Call call, const QSqlError &error) const = 0;

    // The open Qt connection.
    QSqlDatabase database() const;

protected:
    explicit DatabaseEngine(QString location);
    // `begin` (empty: the driver's own begin), the statements, then a
    // commit; on a failure the transaction is rolled back before the failure
    // goes on.
    void runTogether(QSqlQuery &query, const QString &begin,
                     const QList<std::pair<QString, QVariantList>> &statements);
    // A Qt connection of `driver` under a name of its own, closed and removed
    // with the engine.
    QSqlDatabase addDatabase(const QString &driver);
    // writeEach in a transaction that `begin` starts.
    void writeEachIn(const QString &begin, const QString &statement,
                     const QList<QVariantList> &rows);

private:
    QString m_location;
    QString m_name;
};

// The engine for a connection string ("...;Data Source=..."): the server for
// a postgresql:// data source, the file for any other. Nothing is opened yet.
std::unique_ptr<DatabaseEngine> engineFor(const QString &connectionString);

// Whether a command text is a bare name, standing for a whole table or saved
// query, rather than a statement.
bool isBareName(const QString &commandText);

// A bare name quoted as an SQL identifier.
QString quotedName(const QString &name);

} // namespace Registro
