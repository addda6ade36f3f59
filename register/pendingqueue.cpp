#include "register/pendingqueue.h"

#include "core/failure.h"
#include "core/logging.h"
#include "core/runtimeerrors.h"
#include "register/errors.h"
#include "register/registro.h"
#include "register/transient.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <atomic>

namespace Pending {
namespace {
const QString FileName = QStringLiteral("pending-results.sqlite");

const QString Schema =
    QStringLiteral("CREATE TABLE IF NOT EXISTS results ("
                   "id INTEGER PRIMARY KEY AUTOINCREMENT, student INTEGER NOT NULL, "
                   "test INTEGER NOT NULL, date TEXT NOT NULL, score INTEGER NOT NULL, "
                   "computer TEXT NOT NULL, answers TEXT NOT NULL, name TEXT NOT NULL, "
                   "queued TEXT NOT NULL, refused TEXT)");

Failure queueFailure(quint32 code, const QString &file, const QString &why)
{
    return {
        code,
        QStringLiteral("Impossibile conservare il risultato nel file «%1»: %2.").arg(file, why)};
}

// The queue's own connection, closed at the end of its scope.
class Local
{
public:
    explicit Local(const QString &file)
    {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("pending-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open())
            throw queueFailure(RuntimeError::PathFileAccessError, file, db.lastError().text());
        m_file = file;
        run(QStringLiteral("PRAGMA busy_timeout = 5000"));
        // A crash mid-write leaves a hot journal that this open rolls back.
        run(QStringLiteral("PRAGMA journal_mode = DELETE"));
        run(QStringLiteral("PRAGMA synchronous = FULL"));
        run(Schema);
    }
    ~Local()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    Local(const Local &) = delete;
    Local &operator=(const Local &) = delete;

    QSqlQuery run(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        bool ok = q.prepare(statement);
        for (qsizetype i = 0; ok && i < values.size(); ++i)
            q.bindValue(int(i), values[i]);
        if (!ok || !q.exec())
            throw queueFailure(RuntimeError::DeviceIoError, m_file, q.lastError().text());
        return q;
    }

private:
    QString m_name;
    QString m_file;
};

// Never NULL: the register tells an empty text from a missing one.
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

void insert(Registro::Connection &connection, const Result &r)
{
    connection.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, "
                                      "Punteggio, NumComputer, Soluzione) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {r.student, r.test, r.date, r.score, text(r.computer), text(r.answers)});
}

Queue::Queue(const QString &folder) : m_folder(folder), m_file(QDir(folder).filePath(FileName)) {}

QString Queue::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void Queue::add(const Result &r)
{
    if (!QDir().mkpath(m_folder))
        throw queueFailure(RuntimeError::PathFileAccessError, m_file,
                           QStringLiteral("la cartella non si può creare"));
    Local db(m_file);
    db.run(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        db.run(QStringLiteral("INSERT INTO results (student, test, date, score, computer, "
                              "answers, name, queued) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.student, r.test, r.date.toString(Qt::ISODate), r.score, text(r.computer),
                text(r.answers), text(r.name), QDateTime::currentDateTime().toString(Qt::ISODate)});
        db.run(QStringLiteral("COMMIT"));
    } catch (const Failure &) {
        try {
            db.run(QStringLiteral("ROLLBACK"));
        } catch (const Failure &) {
            // closing rolls back all the same
        }
        throw;
    }
}

QList<Entry> Queue::entries() const
{
    QList<Entry> found;
    if (!QFileInfo::exists(m_file))
        return found;
    Local db(m_file);
    QSqlQuery q = db.run(QStringLiteral("SELECT id, student, test, date, score, computer, "
                                        "answers, name, queued, refused FROM results ORDER BY id"));
    while (q.next()) {
        Entry e;
        e.id = q.value(0).toLongLong();
        e.result = {q.value(1).toInt(),
                    q.value(2).toInt(),
                    QDate::fromString(q.value(3).toString(), Qt::ISODate),
                    q.value(4).toInt(),
                    q.value(5).toString(),
                    q.value(6).toString(),
                    q.value(7).toString()};
        e.queuedAt = q.value(8).toString();
        e.refusal = q.value(9).toString();
        found << e;
    }
    return found;
}

Delivery Queue::deliver(Registro::Connection &connection)
{
    Delivery d;
    QList<Entry> waiting;
    for (const Entry &e : entries())
        if (e.refusal.isEmpty())
            waiting << e;
    if (waiting.isEmpty())
        return d;
    Local db(m_file);
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        const Entry &e = waiting[i];
        try {
            insert(connection, e.result);
        } catch (const Failure &failure) {
            if (Registro::isKeyRefusal(failure)) {
                qCWarning(lcStorage).noquote()
                    << QStringLiteral("risultato dell'alunno %1 per la verifica %2 messo da "
                                      "parte: il registro ne ha già uno")
                           .arg(e.result.student)
                           .arg(e.result.test);
                db.run(QStringLiteral("UPDATE results SET refused = ? WHERE id = ?"),
                       {failure.description(), e.id});
                ++d.keptAside;
                continue;
            }
            if (d.why.isEmpty())
                d.why = failure.description();
            qCWarning(lcStorage).noquote()
                << QStringLiteral(
                       "risultato dell'alunno %1 per la verifica %2 ancora in attesa: %3")
                       .arg(e.result.student)
                       .arg(e.result.test)
                       .arg(failure.description());
            ++d.waiting;
            // A register that is away now is away for the rows after it too.
            if (Registro::isTransientForWriting(failure)) {
                d.waiting += int(waiting.size() - i - 1);
                break;
            }
            continue;
        }
        db.run(QStringLiteral("DELETE FROM results WHERE id = ?"), {e.id});
        ++d.delivered;
    }
    return d;
}

} // namespace Pending
