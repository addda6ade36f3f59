/*
 * Keeps test results in a local SQLite file until they can be written to the register, and
 * delivers them later. A result enters through keep(), as waiting or as refused, together with the
 * register it was meant for; deliver() reads the waiting rows, picks those for the connected
 * register and inserts them one by one. A delivered row is deleted, a refused one stays with its
 * reason, and one that failed otherwise goes on waiting. Every access opens a short-lived
 * connection that also creates or upgrades the table. Failures are exceptions, and their cause
 * tells a file that is no queue from other trouble.
 */
#include "register/pendingqueue.h"

#include "core/failure.h"
#include "core/logging.h"
#include "core/runtimeerrors.h"
#include "register/errors.h"
#include "register/location.h"
#include "register/registro.h"
#include "register/server.h"
#include "register/transient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <atomic>

namespace Pending {
namespace {
const QString FileName = QStringLiteral("pending-results.sqlite");
// A marker carried as a failure's cause, never part of the message; keep() moves the file aside
// only when it finds this.
const QString NotAQueue = QStringLiteral("not-a-queue");

// The first queues had no register nor state: those columns are added in place.
const QString Schema =
    QStringLiteral("CREATE TABLE results ("
                   "id INTEGER PRIMARY KEY AUTOINCREMENT, student INTEGER NOT NULL, "
                   "test INTEGER NOT NULL, date TEXT NOT NULL, score INTEGER NOT NULL, "
                   "computer TEXT NOT NULL, answers TEXT NOT NULL, name TEXT NOT NULL, "
                   "queued TEXT NOT NULL, refused TEXT, register TEXT, state TEXT)");
// What an existing results table must have to be taken for a queue; upgrade() refuses it when one
// is absent.
const char *const FirstColumns[] = {"id",       "student", "test", "date",   "score",
                                    "computer", "answers", "name", "queued", "refused"};
// Both may be NULL, so ALTER TABLE can add them to a table that already has rows.
const char *const AddedColumns[] = {"register", "state"};

// The state column: NULL while waiting, or for a key's refusal of the first
// queues, whose `refused` then holds the reason.
const QString KeyState = QStringLiteral("key");
const QString RefusedState = QStringLiteral("refused");

Failure queueFailure(quint32 code, const QString &file, const QString &why,
                     const QString &cause = {})
{
    return {code,
            QStringLiteral("Impossibile conservare il risultato nel file «%1»: %2.").arg(file, why),
            cause};
}

// SQLite's extended codes carry the primary one in their low byte: 267 & 0xff is 11, so that
// variant of corruption is recognised too.
bool isDamaged(const QSqlError &error)
{
    const int primary = error.nativeErrorCode().toInt() & 0xff;
    return primary == 11 || primary == 26; // SQLITE_CORRUPT, SQLITE_NOTADB
}

// The queue's own connection, closed at the end of its scope. A file that is
// not a queue (not SQLite, damaged, or other tables) fails with NotAQueue.
class Local
{
public:
    explicit Local(const QString &file)
    {
        // Atomic, so that two threads opening the queue at once get different connection names.
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("pending-%1").arg(++counter);
        bool opened = false;
        QString notOpened;
        {
            // The handle lives only in this block, because close() removes the connection and no
            // QSqlDatabase may refer to it by then.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(file);
            opened = db.open();
            notOpened = db.lastError().text();
        }
        if (!opened) {
            close();
            throw queueFailure(RuntimeError::PathFileAccessError, file, notOpened);
        }
        // Set before the first run(), which names the file in its failures.
        m_file = file;
        try {
            // First of all, so that the statements after it wait up to five seconds for another
            // program's lock instead of failing at once.
            run(QStringLiteral("PRAGMA busy_timeout = 5000"));
            // A crash mid-write leaves a hot journal that this open rolls back.
            run(QStringLiteral("PRAGMA journal_mode = DELETE"));
            // SQLite then syncs to the disk at each commit, so that a result reported as kept
            // outlasts a power cut.
            run(QStringLiteral("PRAGMA synchronous = FULL"));
            // Checked without a write lock, so opening a current queue does not hold up others.
            // IMMEDIATE takes the lock before upgrade() looks again. If the upgrade throws, no
            // ROLLBACK is sent: closing the connection undoes it.
            if (!isCurrent()) {
                run(QStringLiteral("BEGIN IMMEDIATE"));
                upgrade();
                run(QStringLiteral("COMMIT"));
            }
        } catch (const Failure &) {
            // Let go of the file, which may be moved aside next.
            close();
            // The destructor does not run for an object whose constructor throws, hence the
            // explicit close().
            throw;
        }
    }
    ~Local() { close(); }
    // A copy would share the connection's name, and the first of the two to go would close it for
    // the other.
    Local(const Local &) = delete;
    Local &operator=(const Local &) = delete;

    // Runs one statement with its values bound by position and returns the query for reading. The
    // query uses this object's connection, so it must be gone before the Local is.
    QSqlQuery run(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        bool ok = q.prepare(statement);
        for (qsizetype i = 0; ok && i < values.size(); ++i)
            q.bindValue(int(i), values[i]);
        // After a failed prepare nothing is bound or executed, and lastError() is that of the
        // prepare. Only damage gets the NotAQueue cause; a locked file or a full disk must not
        // lead to the queue being moved away.
        if (!ok || !q.exec())
            throw queueFailure(RuntimeError::DeviceIoError, m_file, q.lastError().text(),
                               isDamaged(q.lastError()) ? NotAQueue : QString());
        return q;
    }

private:
    void close()
    {
        // The temporary handle ends with this statement, so none is left when the connection is
        // removed. Closing also rolls back an open transaction.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    QSet<QString> columns()
    {
        QSet<QString> found;
        QSqlQuery q = run(QStringLiteral("PRAGMA table_info(results)"));
        while (q.next())
            found.insert(q.value(1).toString());
        return found;
    }

    bool isCurrent()
    {
        const QSet<QString> have = columns();
        for (const char *c : AddedColumns)
            if (!have.contains(QLatin1String(c)))
                return false;
        return true;
    }

    // Within the write transaction, so that two programs do not both upgrade.
    void upgrade()
    {
        // Read again under the lock: another program may have upgraded the file since isCurrent()
        // looked, and then nothing below changes anything.
        const QSet<QString> have = columns();
        if (have.isEmpty()) {
            QSqlQuery q = run(QStringLiteral(
                "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"));
            // A new, empty file becomes a queue; one that holds something else is refused rather
            // than shared. Names with the sqlite_ prefix are SQLite's own and do not count.
            if (q.next() && q.value(0).toInt() > 0)
                throw notAQueue(QStringLiteral("ha altre tabelle"));
            run(Schema);
            return;
        }
        for (const char *c : FirstColumns)
            if (!have.contains(QLatin1String(c)))
                throw notAQueue(QStringLiteral("la tabella dei risultati non ha la colonna %1")
                                    .arg(QLatin1String(c)));
        for (const char *c : AddedColumns)
            if (!have.contains(QLatin1String(c)))
                run(QStringLiteral("ALTER TABLE results ADD COLUMN %1 TEXT").arg(QLatin1String(c)));
    }

    Failure notAQueue(const QString &why) const
    {
        return queueFailure(RuntimeError::DeviceIoError, m_file,
                            QStringLiteral("non è una coda di risultati (%1)").arg(why), NotAQueue);
    }

    // Handles are looked up by this name when needed; one kept as a member would still refer to
    // the connection when close() removes it.
    QString m_name;
    QString m_file;
};

// Never NULL: the register tells an empty text from a missing one.
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// A file that is not a queue is kept for whoever looks into it, never removed:
// it and its journal get the time in their names.
void moveAside(const QString &file, const Failure &why)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = file + QStringLiteral(".guasto-") + stamp;
    // A second file within the same second gets -2, the next -3. The symlink test catches a link
    // whose target is gone, for which exists() is false.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = file + QStringLiteral(".guasto-%1-%2").arg(stamp).arg(n);
    // Without the move keep() cannot start a new file, so the failure ends its retry.
    if (!QFile::rename(file, aside))
        throw queueFailure(RuntimeError::PathFileAccessError, file,
                           QStringLiteral("non è una coda di risultati e non si può spostare"));
    // Left under its old name, the journal would lie where SQLite looks for the new queue's own.
    // Renamed this way it still matches the file it belongs to.
    const QString journal = file + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        QFile::rename(journal, aside + QStringLiteral("-journal"));
    qCWarning(lcStorage).noquote()
        << QStringLiteral("coda dei risultati illeggibile (%1): spostata in %2, se ne comincia "
                          "una nuova")
               .arg(why.description(), aside);
}

// A NULL refused means waiting, whatever the state says. Otherwise only the state "refused" gives
// Refused; "key", and the NULL of the first queues, give AlreadyStored.
Entry::State stateOf(const QVariant &refused, const QVariant &state)
{
    if (refused.isNull())
        return Entry::State::Waiting;
    return state.toString() == RefusedState ? Entry::State::Refused : Entry::State::AlreadyStored;
}

// The server's database as libpq would reach it, whoever logs in.
QString databaseOf(const Registro::ServerAddress &a)
{
    // Each part may come from the address itself or from an option. The host is compared without
    // regard to case, a missing port is 5432 and a missing database takes the user's name: host
    // Server with user scuola alone equals host server, port 5432, database scuola.
    const QString host = a.host.isEmpty() ? a.option(QStringLiteral("host")) : a.host;
    const QString port = a.port > 0 ? QString::number(a.port) : a.option(QStringLiteral("port"));
    QString db = a.database.isEmpty() ? a.option(QStringLiteral("dbname")) : a.database;
    if (db.isEmpty())
        db = a.user.isEmpty() ? a.option(QStringLiteral("user")) : a.user;
    return host.toLower() + u'\n' + (port.isEmpty() ? QStringLiteral("5432") : port) + u'\n' + db;
}
} // namespace

// Throws when the register does not take the row; deliver() sorts the failures by kind.
void insert(Registro::Connection &connection, const Result &r)
{
    connection.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, "
                                      "Punteggio, NumComputer, Soluzione) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {r.student, r.test, r.date, r.score, text(r.computer), text(r.answers)});
}

// Gives a register one name however its path is written. Links are resolved only while the file
// exists, since canonicalFilePath() is empty otherwise; then the cleaned absolute path stands in.
QString registerName(const QString &location)
{
    if (Registro::isServerUri(location))
        return Registro::parseServerUri(location).uri();
    const QFileInfo info(location);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString registerOf(const QString &connectionString)
{
    const QString source = Registro::dataSourcePath(connectionString);
    return registerName(Registro::isServerUri(source) ? source : Registro::localPath(source));
}

// A file and a server never match, and two servers match by database, not by user. For files,
// suppose /mnt/f/r.mdb was kept while absent and /mnt/f is now a link to /media/f: registerName()
// gives /media/f/r.mdb, and only the second comparison still finds the match.
bool isSameRegister(const QString &kept, const QString &location)
{
    if (Registro::isServerUri(kept) || Registro::isServerUri(location))
        return Registro::isServerUri(kept) && Registro::isServerUri(location) &&
               databaseOf(Registro::parseServerUri(kept)) ==
                   databaseOf(Registro::parseServerUri(location));
    // Kept while the file could not be found: its path as it was written then.
    return kept == registerName(location) ||
           kept == QDir::cleanPath(QFileInfo(location).absoluteFilePath());
}

// Touches no file; the folder and the queue come into being with the first result kept.
Queue::Queue(const QString &folder) : m_folder(folder), m_file(QDir(folder).filePath(FileName)) {}

QString Queue::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void Queue::add(const Result &r, const QString &keptFor)
{
    keep(r, keptFor, Entry::State::Waiting, {});
}

void Queue::setAside(const Result &r, const QString &keptFor, const QString &reason)
{
    keep(r, keptFor, Entry::State::Refused, reason);
}

// Returns only once the row is committed; in every other case it throws, so the caller knows the
// result is not kept.
void Queue::keep(const Result &r, const QString &keptFor, Entry::State state, const QString &reason)
{
    if (!QDir().mkpath(m_folder))
        throw queueFailure(RuntimeError::PathFileAccessError, m_file,
                           QStringLiteral("la cartella non si può creare"));
    const bool refused = state != Entry::State::Waiting;
    // At most two rounds: the first may find a file that is no queue and move it aside, the second
    // starts a new one. A failure in the second goes to the caller.
    for (int attempt = 0;; ++attempt) {
        try {
            // Declared inside the try, so the connection is closed before the handler below
            // renames the file.
            Local db(m_file);
            db.run(QStringLiteral("BEGIN IMMEDIATE"));
            try {
                // For a refused result text() turns a missing reason into an empty one, because a
                // NULL in refused would make stateOf() read the row as waiting.
                db.run(QStringLiteral("INSERT INTO results (student, test, date, score, computer, "
                                      "answers, name, queued, register, refused, state) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {r.student, r.test, r.date.toString(Qt::ISODate), r.score, text(r.computer),
                        text(r.answers), text(r.name),
                        QDateTime::currentDateTime().toString(Qt::ISODate), keptFor,
                        refused ? QVariant(text(reason)) : QVariant(),
                        refused ? QVariant(RefusedState) : QVariant()});
                db.run(QStringLiteral("COMMIT"));
            } catch (const Failure &) {
                // A failing ROLLBACK is swallowed so that the throw below passes on the failure
                // that came first.
                try {
                    db.run(QStringLiteral("ROLLBACK"));
                } catch (const Failure &) {
                    // closing rolls back all the same
                }
                throw;
            }
            return;
        } catch (const Failure &failure) {
            // The result being kept matters more than a file that is no queue.
            if (attempt > 0 || failure.cause() != NotAQueue)
                throw;
            moveAside(m_file, failure);
        }
    }
}

QList<Entry> Queue::entries() const
{
    QList<Entry> found;
    // Opening a Local would create the file, and merely reading must not.
    if (!QFileInfo::exists(m_file))
        return found;
    Local db(m_file);
    // The ids grow with each insertion, so the order is that of queueing, and deliver() keeps to
    // it. The query is declared after db and so goes before it.
    QSqlQuery q = db.run(QStringLiteral("SELECT id, student, test, date, score, computer, answers, "
                                        "name, queued, refused, register, state FROM results "
                                        "ORDER BY id"));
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
        e.keptFor = q.value(10).toString();
        // Takes the raw values, since stateOf() has to tell NULL from an empty text.
        e.state = stateOf(q.value(9), q.value(11));
        found << e;
    }
    return found;
}

Delivery Queue::deliver(Registro::Connection &connection, Scope scope)
{
    Delivery d;
    QList<Entry> waiting;
    for (const Entry &e : entries()) {
        if (e.state != Entry::State::Waiting)
            continue;
        // AnyRegister takes every waiting row. A row without a register goes along only under
        // ThisRegisterOrUnmarked; one with a register must match the connected one. The rest are
        // counted as elsewhere and left as they are.
        const bool here = scope == Scope::AnyRegister ||
                          (e.keptFor.isEmpty() ? scope == Scope::ThisRegisterOrUnmarked
                                               : isSameRegister(e.keptFor, connection.file()));
        if (here)
            waiting << e;
        else
            ++d.elsewhere;
    }
    if (waiting.isEmpty())
        return d;
    Local db(m_file);
    // Takes a row out of the waiting ones without losing it: a non-NULL refused makes later
    // deliveries pass it over. The description is stored, while why goes only to the log.
    const auto setAside = [&](const Entry &e, const Failure &failure, const QString &state,
                              const QString &why) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("risultato dell'alunno %1 per la verifica %2 messo da parte: %3")
                   .arg(e.result.student)
                   .arg(e.result.test)
                   .arg(why);
        db.run(QStringLiteral("UPDATE results SET refused = ?, state = ? WHERE id = ?"),
               {failure.description(), state, e.id});
    };
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        const Entry &e = waiting[i];
        try {
            insert(connection, e.result);
        } catch (const Failure &failure) {
            // Tested first, so a key refusal is marked as already stored even if
            // isRefusedForGood() would accept it too.
            if (Registro::isKeyRefusal(failure)) {
                setAside(e, failure, KeyState, QStringLiteral("il registro ne ha già uno"));
                ++d.keptAside;
                continue;
            }
            if (Registro::isRefusedForGood(failure)) {
                setAside(e, failure, RefusedState, failure.description());
                ++d.refused;
                continue;
            }
            // The first reason is kept for the caller; those of later rows go only to the log.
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
                // Counts the rows not tried. With five rows and a failure at i = 1, the line above
                // counts that row and this adds 5 - 1 - 1 = 3, so four wait and the first has been
                // dealt with.
                d.waiting += int(waiting.size() - i - 1);
                break;
            }
            continue;
        }
        // Deleted only after the register has the row, so a stop in between can offer it twice but
        // not lose it. It stands outside the try, so trouble with the queue's file is not taken
        // for the register's refusal and goes to the caller.
        db.run(QStringLiteral("DELETE FROM results WHERE id = ?"), {e.id});
        ++d.delivered;
    }
    return d;
}

} // namespace Pending
