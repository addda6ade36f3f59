/*
 * Runs statements and reads rows through whichever engine the connection string selects, and
 * converts column values for the callers. A Connection owns the engine, and it is open exactly
 * while it has one. Each open RowSet points to its Connection and is listed there by plain
 * pointer; closing either side cuts both links, so the two may be destroyed in any order. Failures
 * of the engine and misuse of the objects alike reach the caller as a Failure.
 */
#include "register/registro.h"

#include "core/logging.h"
#include "core/numbers.h"
#include "register/engine.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Registro {
namespace {
// Returns a reference, so the getter and the setter share one value for the whole program; it
// starts at 30 seconds.
std::chrono::milliseconds &timeoutSetting()
{
    static std::chrono::milliseconds timeout{30000};
    return timeout;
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

// A null and an unreadable value share one code and differ only in the text, so callers that test
// the code treat them alike.
Failure conversionFailure(const QVariant &value)
{
    if (value.isNull())
        return {ValoreNonConvertibile, QStringLiteral("Uso non valido di Null.")};
    return {ValoreNonConvertibile,
            QStringLiteral("Il valore «%1» non è un numero intero.").arg(value.toString())};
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

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &connectionString, const QString &user, const QString &password)
{
    if (isOpen())
        throw objectOpen();
    try {
        // The engine is opened in a local variable and moved in only on success: a failed open
        // leaves the connection closed and free to be opened again.
        std::unique_ptr<DatabaseEngine> engine = engineFor(connectionString);
        engine->open(user, password);
        m_engine = std::move(engine);
    } catch (const Failure &failure) {
        qCWarning(lcRegister).noquote()
            << QStringLiteral("registro non aperto: %1").arg(failure.description());
        throw;
    }
    // close() does not clear this, so file() still names the register afterwards.
    m_file = m_engine->location();
    qCDebug(lcRegister).noquote() << QStringLiteral("registro aperto: %1").arg(m_file);
}

// m_engine is null while closed; whatever uses it must call this first.
void Connection::requireOpen() const
{
    if (!isOpen())
        throw objectClosed();
}

void Connection::execute(const QString &statement, const QVariantList &values)
{
    requireOpen();
    QSqlQuery query(m_engine->database());
    query.setForwardOnly(true);
    m_engine->write(query, m_engine->worded(statement), values);
    query.finish();
}

void Connection::executeEach(const QString &statement, const QList<QVariantList> &rows)
{
    requireOpen();
    m_engine->writeEach(m_engine->worded(statement), rows);
}

void Connection::executeTogether(const QList<std::pair<QString, QVariantList>> &statements)
{
    requireOpen();
    QSqlQuery query(m_engine->database());
    query.setForwardOnly(true);
    m_engine->writeTogether(query, statements);
    query.finish();
}

void Connection::close()
{
    if (!isOpen())
        return;
    // RowSet::close() removes itself from m_rowSets, so the loop walks a copy of the list.
    for (RowSet *rs : QList<RowSet *>(m_rowSets))
        rs->close();
    // Last, because the row sets' queries run on the engine's database.
    m_engine.reset();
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
    // Listed before the query runs, so that when it fails close() undoes the listing and the row
    // set can be opened again.
    connection.m_rowSets.append(this);
    try {
        DatabaseEngine &engine = *connection.m_engine;
        m_statement = isBareName(commandText) ? engine.tableStatement(commandText)
                                              : engine.worded(commandText.trimmed());
        run();
    } catch (...) {
        close();
        throw;
    }
}

// Starts the statement from the beginning with the stored values. The position is -1 until fetch()
// brings the first row, which becomes row 0.
void RowSet::run()
{
    DatabaseEngine &engine = *m_connection->m_engine;
    m_query = std::make_unique<QSqlQuery>(engine.database());
    m_query->setForwardOnly(true);
    engine.run(*m_query, m_statement, m_values);
    m_position = -1;
    m_eof = false;
    fetch();
}

void RowSet::fetch()
{
    if (m_query->next()) {
        // The row is copied out of the query, so value() reads the copy and never the driver.
        m_row = m_query->record();
        ++m_position;
        return;
    }
    // Read before finish(), which clears the query's error. A failed step and the end of the rows
    // both make next() false; only this error tells them apart.
    const QSqlError error = m_query->lastError();
    m_query->finish();
    m_row.clear();
    m_eof = true;
    if (error.isValid())
        throw m_connection->m_engine->failure(Call::Step, error);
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
        // A driver's null may carry the column's type; callers get a plain empty QVariant instead.
        return v.isNull() ? QVariant() : v;
    }
    throw Failure(ColonnaMancante,
                  QStringLiteral("Impossibile trovare la colonna «%1» nella riga.").arg(column));
}

// Harmless when repeated: the destructor, the connection and a failed open() may each call it.
// Clearing m_connection is what makes isOpen() false.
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
    // Text is accepted when the whole of it, trimmed, reads as a number: " 12 " gives 12, while
    // "12a" fails.
    if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toDouble(&ok);
    else
        number = value.toDouble(&ok);
    // Long integers round to the nearest whole number, halves to the even one.
    if (!ok || number < -2147483648.0 || number > 2147483647.0)
        throw conversionFailure(value);
    // So 2.5 gives 2 and 3.5 gives 4. The range was checked before rounding, so 2147483647.4 has
    // already failed.
    return static_cast<qint32>(Numbers::roundHalfEven(number));
}

bool isYes(const QVariant &value)
{
    if (value.isNull())
        return false;
    // Numeric text counts by its value, so "0" and "0.0" are no and "-1" is yes. Words outside the
    // list below are no, without a failure.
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
    // The first ten characters hold the ISO date, so "2024-03-05T08:30:00" gives 5 March 2024 and
    // the time is dropped. Text that is not a date throws, unlike a null.
    const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    if (!date.isValid())
        throw Failure(ValoreNonConvertibile,
                      QStringLiteral("Il valore «%1» non è una data.").arg(value.toString()));
    return date;
}

} // namespace Registro
