#pragma once

#include "register/sharefolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// Results handed in to the register file together. A computer storing its
// result while another holds the file's line of writers (filelock.h) leaves
// it as a request in a folder beside the register ("<register>.consegne");
// whoever holds the line next stores every request it finds in one
// transaction, so that a classroom storing at once pays for a few commits
// instead of one each, and tells each owner. Only the result insert of the
// storage step is ever handed in, and only its values travel: the one
// storing runs its own statement text with values it has checked.
//
// Each computer makes and removes only its own files: with the request it
// makes an empty outcome file, which the leader fills in (on a group share
// every student may write it) and the owner removes with its request. The
// leader needs to remove nothing of another account's, so a sticky folder
// works; a filled-in outcome marks its request as answered, never stored
// again. Nothing depends on these files: an outcome only says "look in the
// register now", and an owner that finds its row not there stores it itself
// (resultbatch.h).
namespace HandIn {

// The result insert, as the storage step words it.
const QString &resultInsert();

// The values of `statement` when it is the result insert and each value is of
// a kind a request carries (null, a whole number, a text, a date), as they
// are bound: a date as its ISO text. None otherwise: the statement runs alone.
std::optional<QVariantList> combinable(const QString &statement, const QVariantList &values);

struct Request
{
    QString id;
    QVariantList values;
    qint64 owner = -1; // the account whose request file it is, as found
};

// What became of a request, as the leader tells it. Only a hint: its owner
// looks in the register (resultbatch.h).
enum class Outcome { Stored, Refused, Failed };

// The files as they travel. A file that is not one of ours, or carries
// values of other kinds, decodes to none.
QByteArray encodeRequest(const Request &request);
std::optional<Request> decodeRequest(const QByteArray &data);
QByteArray encodeOutcome(const QString &id, Outcome outcome);
std::optional<Outcome> decodeOutcome(const QString &id, const QByteArray &data);

// The folder of requests beside one register file, held open from the
// start (sharefolder.h). Requests are posted without the line; answers are
// written and read only while holding it.
class Folder
{
public:
    explicit Folder(const QString &registerFile);

    static QString folderOf(const QString &registerFile);

    // Leaves the request; its id, or empty when it cannot be written.
    QString post(const QVariantList &values);
    // Takes a request back, with its outcome file.
    void withdraw(const QString &id);
    // The outcome a leader left for `id`; once there, the request and the
    // outcome are removed. None while it is not answered.
    std::optional<Outcome> takeOutcome(const QString &id);
    // Every request waiting but `skip`, and not answered yet. On the way it
    // removes files of its own names older than `sweepAge` seconds that are
    // no request waiting: answered requests and outcomes whose owner went
    // away (one that comes back stores again and finds its row), half-written
    // requests. Anything else is left alone.
    QList<Request> pending(const QString &skip, qint64 sweepAge);
    // Fills in the request's outcome file, when it is its owner's plain file,
    // and removes the request where the folder lets it.
    void answer(const Request &request, Outcome outcome);

private:
    Share::Folder m_parent;
    QString m_name;
    Share::Folder m_folder;
};

} // namespace HandIn
