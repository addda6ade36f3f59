#pragma once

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
// instead of one each, and leaves each owner the outcome. Only the result
// insert of the storage step is ever handed in, and only its values travel:
// the one storing runs its own statement text with values it has checked.
//
// Nothing depends on seeing these files: an owner that finds no outcome
// stores its row itself, and an insert that meets the very same row already
// there counts as stored (resultbatch.h).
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
};

// What became of a request.
struct Outcome
{
    enum class Kind { Stored, Refused, Failed };
    Kind kind = Kind::Stored;
    quint32 code = 0; // Failed: the register's failure code
    QString text;     // Failed: its description
};

// The files as they travel. A file that is not one of ours, or carries
// values of other kinds, decodes to none.
QByteArray encodeRequest(const Request &request);
std::optional<Request> decodeRequest(const QByteArray &data);
QByteArray encodeOutcome(const QString &id, const Outcome &outcome);
std::optional<Outcome> decodeOutcome(const QString &id, const QByteArray &data);

// The folder of requests beside one register file. Requests are posted
// without the line; answers are written, read and removed only while holding
// it.
class Folder
{
public:
    explicit Folder(const QString &registerFile);

    static QString folderOf(const QString &registerFile);

    // Leaves the request; its id, or empty when it cannot be written.
    QString post(const QVariantList &values);
    // Takes a request back; false when it is no longer there (a leader has it).
    bool withdraw(const QString &id);
    // The outcome a leader left for `id`, removing it.
    std::optional<Outcome> takeOutcome(const QString &id);
    // Every request waiting but `skip`. On the way it removes what is older
    // than `sweepAge` seconds and no request: outcomes whose owner went away
    // (one that comes back stores again and finds its row), half-written
    // requests, files that are not ours.
    QList<Request> pending(const QString &skip, qint64 sweepAge);
    // Leaves the outcome for its owner, then removes the request.
    void answer(const QString &id, const Outcome &outcome);

private:
    QString path(const QString &id, const char *suffix) const;

    QString m_folder;
};

} // namespace HandIn
