#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace Registro {
class Connection;
}

// Results that could not be stored wait on the computer that took them, in a
// small SQLite file of their own, until the register they were meant for
// takes them. Each row is written in one transaction: a crash leaves it whole
// or absent.
namespace Pending {

// One result as the register's Valutazioni keeps it, and the name for the
// teacher reading the queue.
struct Result
{
    qint32 student = 0;
    qint32 test = 0;
    QDate date;
    int score = 0;
    QString computer;
    QString answers;
    QString name;
};

// Inserts the result into the register's Valutazioni; a Failure when refused.
void insert(Registro::Connection &connection, const Result &result);

// The name a register is remembered by: a server's URI without any password,
// or the file's canonical path (its absolute path while it cannot be found).
// `location` is a file on this machine or a postgresql:// URI.
QString registerName(const QString &location);
// The register a connection string ("...;Data Source=...") names.
QString registerOf(const QString &connectionString);
// Whether a result kept for `kept` (a registerName) is for the register at
// `location`: the same file, or the same database of the same server, whatever
// the user and the connection options.
bool isSameRegister(const QString &kept, const QString &location);

struct Entry
{
    enum class State {
        Waiting,       // for the next delivery
        AlreadyStored, // refused by the key: the register has a result already
        Refused,       // refused for good by the register (see refusal)
    };
    qint64 id = 0;
    Result result;
    QString queuedAt; // ISO date and time
    QString keptFor;  // the register's name; empty when kept before they were remembered
    State state = State::Waiting;
    QString refusal; // why the register refused it; empty while it waits
};

struct Delivery
{
    int delivered = 0;
    int keptAside = 0; // refused by the key: already in the register
    int refused = 0;   // refused for good, set aside with the reason
    int waiting = 0;   // left for another time
    int elsewhere = 0; // kept for another register, left waiting for it
    QString why;       // the first failure that left rows waiting
};

// Which waiting rows a delivery offers to the register it is given.
enum class Scope {
    ThisRegister,           // those kept for it
    ThisRegisterOrUnmarked, // and those kept before registers were remembered
    AnyRegister,            // every one, as the teacher asks explicitly
};

class Queue
{
public:
    // The queue in `folder` (made when first written).
    explicit Queue(const QString &folder);
    // The user's data folder of this program.
    static QString defaultFolder();
    QString file() const { return m_file; }

    // Keeps a result for the register `keptFor` (a registerName); a Failure (a
    // runtime file error) when it cannot be kept. A queue file that is not one
    // is moved aside, renamed with the time, and a new one started.
    void add(const Result &result, const QString &keptFor);
    // Keeps a result the register refused for good, set aside with the reason,
    // for the teacher to see; it is never offered again.
    void setAside(const Result &result, const QString &keptFor, const QString &reason);
    // Every row, in the order they were kept; none when there is no queue.
    QList<Entry> entries() const;
    // Inserts the waiting rows of `scope` into the register, oldest first,
    // removing each one it delivered. A row the key refuses, or that the
    // register refuses for good, is set aside, never tried again; a failure
    // of the register leaves the rest waiting.
    Delivery deliver(Registro::Connection &connection, Scope scope = Scope::ThisRegister);

private:
    void keep(const Result &result, const QString &keptFor, Entry::State state,
              const QString &reason);

    QString m_folder;
    QString m_file;
};

} // namespace Pending
