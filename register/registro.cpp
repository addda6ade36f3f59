#include "register/registro.h"

#include "core/numbers.h"
#include "register/server.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>

namespace Registro {
namespace {
std::chrono::milliseconds &timeoutSetting()
{
    static std::chrono::milliseconds timeout{30000};
    return timeout;
}

QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("registro-%1").arg(++counter);
}

int sqliteCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt();
}

bool isBusy(const QSqlError &error)
{
    const int primary = sqliteCode(error) & 0xff;
    return primary == 5 || primary == 6; // SQLITE_BUSY, SQLITE_LOCKED
}

Failure failure(Call call, const QSqlError &error, const QString &source, bool server)
{
    if (server)
        return failureForServer(call, error.nativeErrorCode(), error.databaseText(), source);
    return failureFor(call, sqliteCode(error), error.databaseText(), source);
}

Failure objectOpen()
{
    return {ConnessioneAperta,
            QStringLiteral("Operazione non consentita quando l'oggetto è aperto.")};
}

Failure objectClosed()
{
    return {ConnessioneChiusa,
            QStringLiteral("Operazione non consentita quando l'oggetto è chiuso.")};
}

Failure noCurrentRow()
{
    return {NessunaRigaCorrente,
            QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato.")};
}

Failure conversionFailure(const QVariant &value)
{
    if (value.isNull())
        return {ValoreNonConvertibile, QStringLiteral("Uso non valido di Null.")};
    return {ValoreNonConvertibile,
            QStringLiteral("Il valore «%1» non è un numero intero.").arg(value.toString())};
}

// Prepares and runs a statement with its values. A file busy with another
// computer's write is waited for: SQLite's own handler waits first, and a step
// it gives up on early (two writers in each other's way) is tried again until
// the timeout has passed. A server waits for its locks itself (lock_timeout).
// SQLite's own wait for a busy file sleeps ever longer, up to 100 ms between
// tries, so the computers of a classroom storing together leave the file idle
// between them. It waits only briefly; the layer tries again at short, uneven
// intervals until the busy timeout has passed.
std::chrono::milliseconds engineWait()
{
    return std::min(busyTimeout(), std::chrono::milliseconds(20));
}

// Short pauses while the wait is young, longer ones as it drags on, so that a
// long wait does not flood the file server with lock requests.
void pauseBeforeRetry(qint64 waitedMs)
{
    const int longest = int(std::clamp<qint64>(waitedMs * 1000 / 20, 3000, 25000)); // µs
    QThread::usleep(500 + QRandomGenerator::global()->bounded(longest - 500));
}

void runStatement(QSqlQuery &query, const QString &statement, const QVariantList &values,
                  const QString &source, bool server)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (!query.prepare(statement)) {
            if (!server && isBusy(query.lastError()) && waited.elapsed() < busyTimeout().count()) {
                pauseBeforeRetry(waited.elapsed());
                continue;
            }
            throw failure(Call::Prepare, query.lastError(), source, server);
        }
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), values[i]);
        if (query.exec())
            return;
        const QSqlError error = query.lastError();
        query.finish();
        if (server || !isBusy(error) || waited.elapsed() >= busyTimeout().count())
            throw failure(Call::Step, error, source, server);
        pauseBeforeRetry(waited.elapsed());
    }
}

QString uriFor(const QString &file)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/")) +
           QStringLiteral("?mode=rw");
}

// A command text that is a bare name stands for the whole table or saved query.
QString statementFor(const QString &commandText)
{
    const QString text = commandText.trimmed();
    for (const QChar c : text)
        if (c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(';'))
            return text;
    QString name = text;
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QStringLiteral("SELECT * FROM \"%1\"").arg(name);
}

bool isBareName(const QString &commandText)
{
    return statementFor(commandText) != commandText.trimmed();
}

// On a server a name is matched with regard to case, and unquoted names are
// kept in lower case: a table asked for by name is looked up without regard
// to case, its exact name first, as the file's engine does.
QString serverStatementFor(const QString &commandText, QSqlDatabase db, const QString &source)
{
    if (!isBareName(commandText))
        return commandText;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    runStatement(q,
                 QStringLiteral("SELECT quote_ident(relname) FROM pg_class "
                                "WHERE relkind IN ('r', 'v', 'm', 'f', 'p') "
                                "AND pg_table_is_visible(oid) AND lower(relname) = lower(?) "
                                "ORDER BY relname = ? DESC LIMIT 1"),
                 {commandText.trimmed(), commandText.trimmed()}, source, true);
    if (q.next())
        return QStringLiteral("SELECT * FROM ") + q.value(0).toString();
    return statementFor(commandText);
}
} // namespace

std::chrono::milliseconds busyTimeout()
{
    return timeoutSetting();
}

void setBusyTimeout(std::chrono::milliseconds timeout)
{
    timeoutSetting() = timeout;
}

// --- Connection

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &connectionString, const QString &user, const QString &password)
{
    if (isOpen())
        throw objectOpen();
    if (const QString source = dataSourcePath(connectionString); isServerUri(source)) {
        openServer(parseServerUri(source), user, password);
        return;
    }
    const QString file = localPath(dataSourcePath(connectionString));
    if (file.isEmpty())
        throw failureFor(Call::Open, 14, {}, file);

    const QString name = nextConnectionName();
    Failure failed(0, {});
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(uriFor(file));
        // mode=rw: an existing file only; a missing one is never created.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open(user, password)) {
            failed = failure(Call::Open, db.lastError(), file, false);
        } else {
            // The file is shared by a classroom over the network: keep the
            // rollback journal (WAL needs shared memory, which a network
            // filesystem does not give), write through, wait for each other.
            // Reading the schema last makes a file that is not a database fail
            // here rather than at the first query.
            const QString setUp[] = {
                QStringLiteral("PRAGMA busy_timeout = %1").arg(engineWait().count()),
                QStringLiteral("PRAGMA journal_mode = DELETE"),
                QStringLiteral("PRAGMA synchronous = FULL"),
                QStringLiteral("SELECT count(*) FROM sqlite_master"),
            };
            ok = true;
            try {
                for (const QString &statement : setUp) {
                    QSqlQuery q(db);
                    q.setForwardOnly(true);
                    runStatement(q, statement, {}, file, false);
                    // A file without a single table (an empty file is one) is
                    // no register: a copy that failed, say.
                    if (statement.startsWith(QLatin1String("SELECT")) && q.next() &&
                        q.value(0).toInt() == 0)
                        throw failureFor(Call::Open, 26, {}, file);
                }
            } catch (const Failure &f) {
                // Only a busy register is not a failure to open the file.
                failed = f.code() == RegistroOccupato || f.code() == ErroreGenerale
                             ? f
                             : failureFor(Call::Open, 14, {}, file);
                ok = false;
            }
            if (!ok)
                db.close();
        }
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(name);
        throw failed;
    }
    m_name = name;
    m_file = file;
    m_server = false;
}

void Connection::openServer(const ServerAddress &address, const QString &user,
                            const QString &password)
{
    const QString uri = address.uri();
    if (!address.isValid())
        throw Failure(ErroreGenerale,
                      QStringLiteral("L'indirizzo del registro sul server non si può usare: %1.")
                          .arg(address.error));
    const QString name = nextConnectionName();
    Failure failed(0, {});
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid()) {
            failed = Failure(ErroreGenerale,
                             QStringLiteral("Impossibile connettersi al registro sul server «%1»: "
                                            "manca il driver PostgreSQL di Qt (libqt6sql6-psql).")
                                 .arg(uri));
        } else {
            setUp(db, address, busyTimeout());
            // Too many computers at once, or a server still starting: wait as
            // for a busy file, a little longer each time.
            QElapsedTimer waited;
            waited.start();
            for (int pause = 10;; pause = std::min(pause * 2, 80)) {
                ok = user.isEmpty() ? db.open() : db.open(user, password);
                if (ok)
                    break;
                failed = failure(Call::Open, db.lastError(), uri, true);
                if (failed.code() != RegistroOccupato || waited.elapsed() >= busyTimeout().count())
                    break;
                QThread::msleep(pause + QRandomGenerator::global()->bounded(pause));
            }
        }
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(name);
        throw failed;
    }
    m_name = name;
    m_file = uri;
    m_server = true;
}

void Connection::requireOpen() const
{
    if (!isOpen())
        throw objectClosed();
}

void Connection::execute(const QString &statement, const QVariantList &values)
{
    requireOpen();
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    runStatement(query, statement, values, m_file, m_server);
    query.finish();
}

void Connection::close()
{
    if (!isOpen())
        return;
    for (RowSet *rs : QList<RowSet *>(m_rowSets))
        rs->close();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

// --- RowSet

RowSet::~RowSet()
{
    close();
}

void RowSet::open(const QString &commandText, Connection &connection, const QVariantList &values)
{
    connection.requireOpen();
    if (isOpen())
        throw objectOpen();
    m_values = values;
    m_connection = &connection;
    connection.m_rowSets.append(this);
    try {
        m_statement =
            connection.m_server
                ? serverStatementFor(commandText, QSqlDatabase::database(connection.m_name, false),
                                     connection.m_file)
                : statementFor(commandText);
        run();
    } catch (...) {
        close();
        throw;
    }
}

void RowSet::run()
{
    m_query = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connection->m_name, false));
    m_query->setForwardOnly(true);
    runStatement(*m_query, m_statement, m_values, m_connection->m_file, m_connection->m_server);
    m_position = -1;
    m_eof = false;
    fetch();
}

void RowSet::fetch()
{
    if (m_query->next()) {
        m_row = m_query->record();
        ++m_position;
        return;
    }
    const QSqlError error = m_query->lastError();
    m_query->finish();
    m_row.clear();
    m_eof = true;
    if (error.isValid())
        throw failure(Call::Step, error, m_connection->m_file, m_connection->m_server);
}

void RowSet::moveFirst()
{
    if (!isOpen())
        throw objectClosed();
    // Forward-only: going back to the first row runs the query again.
    if (m_position != 0)
        run();
}

void RowSet::moveNext()
{
    if (!isOpen() || m_eof)
        throw noCurrentRow();
    fetch();
}

QVariant RowSet::value(const QString &column) const
{
    if (!isOpen() || m_eof)
        throw noCurrentRow();
    for (int i = 0; i < m_row.count(); ++i) {
        if (m_row.fieldName(i).compare(column, Qt::CaseInsensitive) != 0)
            continue;
        const QVariant v = m_row.value(i);
        return v.isNull() ? QVariant() : v;
    }
    throw Failure(ColonnaMancante,
                  QStringLiteral("Impossibile trovare la colonna «%1» nella riga.").arg(column));
}

void RowSet::close()
{
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    m_row.clear();
    m_eof = true;
    m_position = -1;
    if (m_connection) {
        m_connection->m_rowSets.removeOne(this);
        m_connection = nullptr;
    }
}

// --- Conversions

qint32 toLong(const QVariant &value)
{
    if (value.isNull())
        throw conversionFailure(value);
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toDouble(&ok);
    else
        number = value.toDouble(&ok);
    // Long integers round to the nearest whole number, halves to the even one.
    if (!ok || number < -2147483648.0 || number > 2147483647.0)
        throw conversionFailure(value);
    return static_cast<qint32>(Numbers::roundHalfEven(number));
}

bool isYes(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        bool numeric = false;
        const double n = t.toDouble(&numeric);
        if (numeric)
            return n != 0;
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
               t.compare(u"sì", Qt::CaseInsensitive) == 0 ||
               t.compare(QLatin1String("si"), Qt::CaseInsensitive) == 0;
    }
    return value.toDouble() != 0;
}

QString toText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return Numbers::decimalText(value.toDouble());
    return value.toString();
}

QDate toDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    if (!date.isValid())
        throw Failure(ValoreNonConvertibile,
                      QStringLiteral("Il valore «%1» non è una data.").arg(value.toString()));
    return date;
}

} // namespace Registro
