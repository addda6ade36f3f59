#pragma once

#include "register/errors.h"
#include "register/location.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

// The register database: an SQLite file on the school's share, opened where it
// lies and never created, or a PostgreSQL server when the data source is a
// postgresql:// URI; each has its engine (engine.h). Every failure is a Failure with one of the
// codes of errors.h. Values always travel as bound parameters ("?" in the
// statement).
namespace Registro {

class DatabaseEngine;

// How long a step waits for a register that another computer is writing.
std::chrono::milliseconds busyTimeout();
void setBusyTimeout(std::chrono::milliseconds timeout); // tests wait less

class RowSet;

// One connection, closed by close() or at the end of its scope.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // "Provider=...;Data Source=PATH" or "...;Data Source=postgresql://...".
    // The file has no users: user and password are empty; a server's user is
    // the URI's, its password libpq's password file's. Opening an open
    // connection fails.
    void open(const QString &connectionString, const QString &user = {},
              const QString &password = {});
    bool isOpen() const { return m_engine != nullptr; }

    // Runs a statement that returns no rows, such as an insert.
    void execute(const QString &statement, const QVariantList &values = {});
    // Runs it once for each row of values, prepared once, in one transaction:
    // every row or none.
    void executeEach(const QString &statement, const QList<QVariantList> &rows);

    // Runs statements that change the register in one transaction: all of
    // them, or none when one fails.
    void executeTogether(const QList<std::pair<QString, QVariantList>> &statements);

    // Closes the connection and every row set still open on it.
    void close();

    // The register file on this machine, or the server's URI.
    const QString &file() const { return m_file; }

private:
    friend class RowSet;
    void requireOpen() const;

    std::unique_ptr<DatabaseEngine> m_engine; // the file's or the server's, chosen at open
    QString m_file;
    QList<RowSet *> m_rowSets;
};

// A forward-only, read-only row set. After open() the first row is the current
// one; at the end of the rows it lets go of the register at once, so that a
// row set read to its end keeps no lock that would hold up other computers.
class RowSet
{
public:
    RowSet() = default;
    ~RowSet();
    RowSet(const RowSet &) = delete;
    RowSet &operator=(const RowSet &) = delete;

    // A table or saved query by its name, or a query with its values.
    void open(const QString &commandText, Connection &connection, const QVariantList &values = {});
    bool isOpen() const { return m_connection != nullptr; }

    // True when there is no current row: no rows, or the last one passed.
    bool eof() const { return m_eof; }
    void moveFirst();
    void moveNext();

    // A column of the current row, its name matched without regard to case;
    // a null stays null.
    QVariant value(const QString &column) const;

    void close();

private:
    void run();
    void fetch();

    Connection *m_connection = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_statement;
    QVariantList m_values;
    QSqlRecord m_row;
    bool m_eof = true;
    int m_position = -1;
};

// Conversions of column values, failing as the register's provider does.
qint32 toLong(const QVariant &value);  // a 32-bit integer; null or text fails
bool isYes(const QVariant &value);     // a yes/no column; null is no
QString toText(const QVariant &value); // plain text: a number's digits, null as nothing
QDate toDate(const QVariant &value);   // a date column (ISO text); null stays a null date

// A code of a student or a test: a 32-bit whole number; none for a null or
// a value that is not one, which a caller may leave out rather than fail on.
inline std::optional<qint32> toCode(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    try {
        return toLong(value);
    } catch (const Failure &) {
        return std::nullopt;
    }
}

} // namespace Registro
