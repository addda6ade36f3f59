#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace Registro {
class Connection;
}

// Results that could not be stored wait on the computer that took them, in a
// small SQLite file of their own, until a register takes them. Each row is
// written in one transaction: a crash leaves it whole or absent.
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

struct Entry
{
    qint64 id = 0;
    Result result;
    QString queuedAt; // ISO date and time
    QString refusal;  // why the register refused it for good; empty while it waits
};

struct Delivery
{
    int delivered = 0;
    int keptAside = 0; // refused by the key: already in the register
    int waiting = 0;   // left for another time
    QString why;       // the first failure that left rows waiting
};

class Queue
{
public:
    // The queue in `folder` (made when first written).
    explicit Queue(const QString &folder);
    // The user's data folder of this program.
    static QString defaultFolder();
    QString file() const { return m_file; }

    // Adds a result; a Failure (a runtime file error) when it cannot be kept.
    void add(const Result &result);
    // Every row, in the order they were kept; none when there is no queue.
    QList<Entry> entries() const;
    // Inserts the waiting rows into the register, oldest first, removing each
    // one it delivered. A row the key refuses is kept aside, never tried
    // again; a failure of the register leaves the rest waiting.
    Delivery deliver(Registro::Connection &connection);

private:
    QString m_folder;
    QString m_file;
};

} // namespace Pending
