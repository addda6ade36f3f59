#include "register/fileengine.h"

#include "register/filelock.h"
#include "register/handin.h"
#include "register/location.h"
#include "register/registro.h"
#include "register/resultbatch.h"
#include "register/sharefolder.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace Registro {
namespace {
int sqliteCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt();
}

bool isBusy(const QSqlError &error)
{
    const int primary = sqliteCode(error) & 0xff;
    return primary == 5 || primary == 6; // SQLITE_BUSY, SQLITE_LOCKED
}

// SQLite's own wait for a busy file sleeps ever longer, up to 100 ms between
// tries, so the computers of a classroom storing together leave the file idle
// between them. It waits only briefly; the engine tries again at short, uneven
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

QString uriFor(const QString &file)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/")) +
           QStringLiteral("?mode=rw");
}
} // namespace

FileEngine::FileEngine(const QString &written)
    : DatabaseEngine(localPath(written)), m_problem(writtenPathProblem(written))
{
}

void FileEngine::open(const QString &user, const QString &password)
{
    // A "server" setting that is not a host name is told to whoever reads the
    // log, and the register is as unreachable as a server that is down.
    if (!m_problem.isEmpty()) {
        qCWarning(lcRegister).noquote() << m_problem;
        throw Failure(ErroreGenerale, m_problem);
    }
    const QString &file = location();
    if (file.isEmpty())
        throw failureFor(Call::Open, 14, {}, file);
    // SQLite follows a link in the register's name (and then opens the files
    // beside it without following any): a student could point it anywhere.
    // The name is checked just before SQLite opens it; whoever can swap it in
    // between can write the register anyway.
    if (const QString problem = Share::registerFileProblem(file); !problem.isEmpty()) {
        qCWarning(lcRegister).noquote() << problem;
        throw Failure(ErroreGenerale, problem);
    }
    Share::removeJournalLink(file);

    QSqlDatabase db = addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(uriFor(file));
    // mode=rw: an existing file only; a missing one is never created.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.isValid())
        throw missingDriver(file, QStringLiteral("SQLite"), QStringLiteral("libqt6sql6-sqlite"));
    if (!db.open(user, password))
        throw failure(Call::Open, db.lastError());
    // The file is shared by a classroom over the network: keep the rollback
    // journal (WAL needs shared memory, which a network filesystem does not
    // give), write through, wait for each other. Reading the schema last makes
    // a file that is not a database fail here rather than at the first query.
    const QString setUp[] = {
        QStringLiteral("PRAGMA busy_timeout = %1").arg(engineWait().count()),
        QStringLiteral("PRAGMA journal_mode = DELETE"),
        QStringLiteral("PRAGMA synchronous = FULL"),
        QStringLiteral("SELECT count(*) FROM sqlite_master"),
    };
    FileLock reading; // not in a writer's way (see write)
    reading.acquire(file, busyTimeout(), FileLock::Mode::Read);
    try {
        for (const QString &statement : setUp) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            run(q, statement, {});
            // A file without a single table (an empty file is one) is no
            // register: a copy that failed, say.
            if (statement.startsWith(QLatin1String("SELECT")) && q.next() &&
                q.value(0).toInt() == 0)
                throw failureFor(Call::Open, 26, {}, file);
        }
    } catch (const Failure &f) {
        // Only a busy register is not a failure to open the file.
        if (f.code() == RegistroOccupato || f.code() == ErroreGenerale)
            throw;
        throw failureFor(Call::Open, 14, {}, file);
    }
}

// A file's writers wait in line, each woken as the one before lets go; without
// the line (or after its wait) SQLite's own locking decides. Results stored
// at the same moment share one transaction (resultbatch.h).
void FileEngine::write(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (const std::optional<QVariantList> bound = HandIn::combinable(statement, values)) {
        ResultBatch(*this, query).store(statement, values, *bound);
        return;
    }
    FileLock writer;
    writer.acquire(location(), busyTimeout());
    run(query, statement, values);
}

// In the writers' line too, the file's write lock taken at the start.
void FileEngine::writeEach(const QString &statement, const QList<QVariantList> &rows)
{
    FileLock writer;
    writer.acquire(location(), busyTimeout());
    writeEachIn(QStringLiteral("BEGIN IMMEDIATE"), statement, rows);
}

// The writers' line is kept for the whole transaction, and the file is
// taken for writing from its start.
void FileEngine::writeTogether(QSqlQuery &query,
                               const QList<std::pair<QString, QVariantList>> &statements)
{
    FileLock writer;
    writer.acquire(location(), busyTimeout());
    runTogether(query, QStringLiteral("BEGIN IMMEDIATE"), statements);
}

// A bare name stands for the whole table or saved query.
QString FileEngine::tableStatement(const QString &name)
{
    return QStringLiteral("SELECT * FROM ") + quotedName(name);
}

// A file busy with another computer's write is waited for: SQLite's own
// handler waits first, and a step it gives up on early (two writers in each
// other's way) is tried again until the timeout has passed.
void FileEngine::run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (!query.prepare(statement)) {
            if (isBusy(query.lastError()) && waited.elapsed() < busyTimeout().count()) {
                pauseBeforeRetry(waited.elapsed());
                continue;
            }
            throw failure(Call::Prepare, query.lastError());
        }
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), values[i]);
        if (query.exec())
            return;
        const QSqlError error = query.lastError();
        query.finish();
        if (!isBusy(error) || waited.elapsed() >= busyTimeout().count())
            throw failure(Call::Step, error);
        pauseBeforeRetry(waited.elapsed());
    }
}

Failure FileEngine::failure(Call call, const QSqlError &error) const
{
    return failureFor(call, sqliteCode(error), error.databaseText(), location());
}

} // namespace Registro
