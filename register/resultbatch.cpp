#include "register/resultbatch.h"

#include "core/logging.h"
#include "register/engine.h"
#include "register/errors.h"
#include "register/filelock.h"
#include "register/registro.h"

#include <QDeadlineTimer>
#include <QSqlQuery>

#include <optional>

namespace Registro {
namespace {
void (*afterCommit)() = nullptr;

// Outcomes left behind by computers that went away are cleared after an
// hour.
constexpr qint64 SweepAge = 3600;

// A failure of the row alone; anything else (busy, the share away, a
// read-only file) fails the whole transaction.
bool isRowFailure(const Failure &f)
{
    return isKeyRefusal(f) || f.code() == ValoreRifiutato || f.code() == ValoreNonConvertibile;
}

HandIn::Outcome outcomeOf(const std::optional<Failure> &failure)
{
    if (!failure)
        return HandIn::Outcome::Stored;
    return isKeyRefusal(*failure) ? HandIn::Outcome::Refused : HandIn::Outcome::Failed;
}

Failure keyRefused(const QString &file)
{
    return failureFor(Call::Step, 2067, {}, file); // SQLITE_CONSTRAINT_UNIQUE
}
} // namespace

ResultBatch::ResultBatch(DatabaseEngine &engine, QSqlQuery &query)
    : m_engine(engine), m_query(query), m_file(engine.location())
{
}

void ResultBatch::setAfterCommit(void (*hook)())
{
    afterCommit = hook;
}

void ResultBatch::store(const QString &statement, const QVariantList &given,
                        const QVariantList &values)
{
    FileLock line;
    FileLock::Outcome got = line.tryAcquire(m_file);
    if (got == FileLock::Outcome::Unavailable) {
        // No line on this file system: no requests either, as before.
        m_engine.run(m_query, statement, given);
        return;
    }
    HandIn::Folder folder(m_file);
    QString id;
    if (got == FileLock::Outcome::Busy) {
        const QDeadlineTimer deadline(busyTimeout());
        // An earlier result of this student for this test refuses this one,
        // the very same answers too; once the request is left, the very same
        // row found can only be this one, stored by a leader.
        if (rowLike(values) != Found::None)
            throw keyRefused(m_file);
        id = folder.post(values);
        if (!id.isEmpty()) {
            // Waiting as a reader, every computer a leader has answered wakes
            // the moment it lets go, all at once rather than one by one.
            FileLock reading;
            if (reading.acquire(m_file, busyTimeout(), FileLock::Mode::Read) ==
                    FileLock::Outcome::Held &&
                isSettled(folder, id, values))
                return;
        }
        got = line.wait(std::chrono::milliseconds(deadline.remainingTime()));
    }
    if (got != FileLock::Outcome::Held) {
        // The wait is over: the request is taken back, and if a leader has
        // it already, the insert below finds its row and counts as stored.
        if (!id.isEmpty())
            folder.withdraw(id);
        storeAlone(statement, given, values, !id.isEmpty());
        return;
    }
    if (!id.isEmpty() && isSettled(folder, id, values))
        return;
    lead(folder, id, statement, given, values);
}

bool ResultBatch::isSettled(HandIn::Folder &folder, const QString &id, const QVariantList &values)
{
    const std::optional<HandIn::Outcome> told = folder.takeOutcome(id);
    return told && settledBy(*told, values);
}

// What a leader told is only a hint: the register says what became of the
// request. A row that is not there is stored as a leader, whatever the
// outcome says (a forged one, or a failure the insert will report itself).
bool ResultBatch::settledBy(const HandIn::Outcome &, const QVariantList &values)
{
    const Found found = rowLike(values);
    if (found == Found::Other)
        throw keyRefused(m_file);
    return found == Found::Same;
}

void ResultBatch::lead(HandIn::Folder &folder, const QString &id, const QString &statement,
                       const QVariantList &given, const QVariantList &values)
{
    const QList<HandIn::Request> others = folder.pending(id, SweepAge);
    if (others.isEmpty()) {
        // Nobody waiting: the insert alone, as it always ran.
        try {
            storeAlone(statement, given, values, !id.isEmpty());
        } catch (const Failure &) {
            if (!id.isEmpty())
                folder.withdraw(id);
            throw;
        }
        if (!id.isEmpty())
            folder.withdraw(id);
        return;
    }
    QList<std::optional<Failure>> outcomes;
    std::optional<Failure> own;
    const auto insertOne = [this](const QVariantList &row, bool mine) -> std::optional<Failure> {
        exec(QStringLiteral("SAVEPOINT consegna"));
        try {
            exec(HandIn::resultInsert(), row);
        } catch (const Failure &f) {
            if (!isRowFailure(f))
                throw;
            exec(QStringLiteral("ROLLBACK TO consegna"));
            exec(QStringLiteral("RELEASE consegna"));
            // This computer's own request, stored by a leader that did not
            // live to say so. Another's owner looks for itself.
            if (mine && isKeyRefusal(f) && rowLike(row) == Found::Same)
                return std::nullopt;
            return f;
        }
        exec(QStringLiteral("RELEASE consegna"));
        return std::nullopt;
    };
    try {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        own = insertOne(values, !id.isEmpty());
        for (const HandIn::Request &r : others)
            outcomes << insertOne(r.values, false);
        exec(QStringLiteral("COMMIT"));
    } catch (const Failure &) {
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const Failure &) {
            // closing the connection rolls back all the same
        }
        // The others are told nothing: they wait on and store themselves.
        if (!id.isEmpty())
            folder.withdraw(id);
        throw;
    }
    if (afterCommit)
        afterCommit();
    for (qsizetype i = 0; i < others.size(); ++i)
        folder.answer(others[i], outcomeOf(outcomes[i]));
    if (!id.isEmpty())
        folder.withdraw(id);
    qCDebug(lcRegister).noquote()
        << QStringLiteral("%1 risultati in una transazione").arg(others.size() + 1);
    if (own)
        throw *own;
}

// Without the line, SQLite's own locking decides, as it always did. The very
// same row met counts as stored only when it can be this computer's own
// request, `posted` and taken by a leader meanwhile.
void ResultBatch::storeAlone(const QString &statement, const QVariantList &given,
                             const QVariantList &values, bool posted)
{
    try {
        m_engine.run(m_query, statement, given);
    } catch (const Failure &f) {
        if (posted && isKeyRefusal(f) && rowLike(values) == Found::Same)
            return;
        throw;
    }
}

// Whether the register holds this student's result for this test, and
// whether it is this very one, compared as the insert would store it.
ResultBatch::Found ResultBatch::rowLike(const QVariantList &values)
{
    QSqlQuery q(m_engine.database());
    q.setForwardOnly(true);
    m_engine.run(q,
                 QStringLiteral("SELECT max(Data IS ? AND Punteggio IS ? AND NumComputer IS ? "
                                "AND Soluzione IS ?) FROM Valutazioni "
                                "WHERE IdAlunno = ? AND IdVerifica = ?"),
                 {values[2], values[3], values[4], values[5], values[0], values[1]});
    if (!q.next() || q.value(0).isNull())
        return Found::None;
    return q.value(0).toInt() == 1 ? Found::Same : Found::Other;
}

void ResultBatch::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(m_engine.database());
    q.setForwardOnly(true);
    m_engine.run(q, statement, values);
}

} // namespace Registro
