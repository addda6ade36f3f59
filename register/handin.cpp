/*
 * Carries result inserts between computers as small JSON files and brings back word of what became
 * of them. combinable reduces a matching statement to plain values, post leaves them as a request
 * beside an empty outcome file, pending collects the waiting requests for the computer that stores
 * them, and answer fills in the outcome that takeOutcome reads. Names and sizes are the state the
 * computers share: an empty outcome file means not answered yet, one with content means answered.
 * Both decoders pass through ours, so a file counts only when its version and id fit.
 */
#include "register/handin.h"

#include "core/logging.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HandIn {
namespace {
constexpr int Version = 1;
constexpr qint64 LargestFile = 1 << 20;             // a result is a few hundred characters
constexpr double LargestWhole = 9007199254740992.0; // 2^53: exact in a JSON number
// The number of placeholders in resultInsert. combinable and decodeRequest both refuse any other
// count, so the two must change together.
constexpr int ValueCount = 6;

const char *const RequestSuffix = ".req";
const char *const OutcomeSuffix = ".done";
const char *const PartSuffix = ".part";

// Spacing and letter case do not count when statements are compared: "INSERT  INTO" over two lines
// equals "insert into". A space added beside a bracket still makes a different text.
QString normalised(const QString &statement)
{
    return statement.simplified().toLower();
}

// Ids become file names, so this check also keeps slashes and dots out of them. Upper-case letters
// are refused, as newId writes lower case.
bool isId(const QString &id)
{
    if (id.size() != 32)
        return false;
    for (const QChar c : id)
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

QString newId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    // Each word is padded to eight digits: 0x1f becomes "0000001f". Without the zeros an id could
    // be shorter than the 32 characters isId asks for.
    for (const quint32 w : words)
        id += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return id;
}

// Reduces a value to null, a 64-bit whole number or a text, the same three kinds fromJson gives
// back, so a result is bound alike whether it travelled or not. Any other kind gives none, and
// combinable then refuses the whole statement.
std::optional<QVariant> carried(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QVariant();
    case QMetaType::Int:
    case QMetaType::UInt:
        return QVariant(v.toLongLong());
    case QMetaType::LongLong: {
        const qint64 n = v.toLongLong();
        if (double(n) > LargestWhole || double(n) < -LargestWhole)
            return std::nullopt;
        return QVariant(n);
    }
    case QMetaType::QString: {
        const QString s = v.toString();
        return s.isNull() ? QVariant() : QVariant(s); // a null text is bound as NULL
    }
    case QMetaType::QDate: {
        // Bound as its ISO text, as the driver binds a date.
        const QDate d = v.toDate();
        if (d.isNull())
            return QVariant();
        // ISO text has four digits for the year; a date that does not fit them is not carried.
        if (d.year() < 1 || d.year() > 9999)
            return std::nullopt;
        return QVariant(d.toString(Qt::ISODate));
    }
    default:
        return std::nullopt;
    }
}

// Expects values that went through carried: any other kind would turn into null here without a
// word.
QJsonValue toJson(const QVariant &v)
{
    if (v.typeId() == QMetaType::LongLong)
        return QJsonValue(double(v.toLongLong()));
    if (v.typeId() == QMetaType::QString)
        return QJsonValue(v.toString());
    return QJsonValue(QJsonValue::Null);
}

std::optional<QVariant> fromJson(const QJsonValue &v)
{
    if (v.isNull())
        return QVariant();
    if (v.isString())
        return QVariant(v.toString());
    if (v.isDouble()) {
        const double d = v.toDouble();
        // JSON has a single number type, so whole numbers are told by value: 7.0 is taken as 7,
        // while 7.5 is refused.
        if (std::floor(d) != d || std::abs(d) > LargestWhole)
            return std::nullopt;
        return QVariant(qint64(d));
    }
    return std::nullopt;
}

// An empty `id` accepts any well-formed one, as for a request whose id is not known yet; an
// outcome must name the id it was asked for. The size is tested before parsing, so an oversized
// file costs no parse.
std::optional<QJsonObject> ours(const QByteArray &data, const QString &id)
{
    if (data.size() > LargestFile)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QJsonObject o = doc.object();
    if (o.value(QLatin1String("consegna")) != QJsonValue(Version))
        return std::nullopt;
    const QString found = o.value(QLatin1String("id")).toString();
    if (!isId(found) || (!id.isEmpty() && found != id))
        return std::nullopt;
    return o;
}

// One of this folder's names: an id and one of the suffixes.
std::optional<QString> idOf(const QString &name, const char *suffix)
{
    if (!name.endsWith(QLatin1String(suffix)))
        return std::nullopt;
    const QString id = name.chopped(qsizetype(qstrlen(suffix)));
    return isId(id) ? std::optional<QString>(id) : std::nullopt;
}

QString named(const QString &id, const char *suffix)
{
    return id + QLatin1String(suffix);
}

// Compares the file's own time with this computer's clock, in whole seconds. At a limit of 60 a
// file aged exactly 60 stays, and one dated in the future is not old.
bool isOlder(const struct stat &st, qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).secsTo(QDateTime::currentDateTime()) >
           seconds;
}
} // namespace

const QString &resultInsert()
{
    static const QString text = QStringLiteral(
        "INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    return text;
}

// All or nothing: one value that cannot be carried makes the statement run alone. A result insert
// worded differently is still stored, only without sharing a transaction.
std::optional<QVariantList> combinable(const QString &statement, const QVariantList &values)
{
    if (values.size() != ValueCount || normalised(statement) != normalised(resultInsert()))
        return std::nullopt;
    QVariantList bound;
    for (const QVariant &v : values) {
        const std::optional<QVariant> c = carried(v);
        if (!c)
            return std::nullopt;
        bound << *c;
    }
    return bound;
}

// The owner is left out on purpose of the format: the reader takes it from the account of the
// file, not from what the file says. Nulls keep their place in the array, since a value's position
// decides its column.
QByteArray encodeRequest(const Request &request)
{
    QJsonArray values;
    for (const QVariant &v : request.values)
        values.append(toJson(v));
    const QJsonObject o{{QLatin1String("consegna"), Version},
                        {QLatin1String("id"), request.id},
                        {QLatin1String("valori"), values}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Request> decodeRequest(const QByteArray &data)
{
    const std::optional<QJsonObject> o = ours(data, {});
    if (!o)
        return std::nullopt;
    const QJsonValue values = o->value(QLatin1String("valori"));
    const QJsonArray array = values.toArray();
    if (!values.isArray() || array.size() != ValueCount)
        return std::nullopt;
    Request r;
    r.id = o->value(QLatin1String("id")).toString();
    for (const auto &v : array) {
        const std::optional<QVariant> value = fromJson(v);
        if (!value)
            return std::nullopt;
        r.values << *value;
    }
    return r;
}

// The text is never empty, which matters because pending and answer take an outcome file with any
// content as answered.
QByteArray encodeOutcome(const QString &id, Outcome outcome)
{
    QJsonObject o{{QLatin1String("consegna"), Version}, {QLatin1String("id"), id}};
    switch (outcome) {
    case Outcome::Stored:
        o.insert(QLatin1String("esito"), QLatin1String("memorizzato"));
        break;
    case Outcome::Refused:
        o.insert(QLatin1String("esito"), QLatin1String("rifiutato"));
        break;
    case Outcome::Failed:
        o.insert(QLatin1String("esito"), QLatin1String("errore"));
        break;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Any text beside the outcome is ignored: nothing of it is ever shown.
std::optional<Outcome> decodeOutcome(const QString &id, const QByteArray &data)
{
    const std::optional<QJsonObject> o = ours(data, id);
    if (!o)
        return std::nullopt;
    const QString kind = o->value(QLatin1String("esito")).toString();
    if (kind == QLatin1String("memorizzato"))
        return Outcome::Stored;
    if (kind == QLatin1String("rifiutato"))
        return Outcome::Refused;
    if (kind == QLatin1String("errore"))
        return Outcome::Failed;
    return std::nullopt;
}

// The initialisers rely on the members' order in the class: the folder is opened from the parent
// and the name set before it. The false leaves a missing folder unmade until post needs it.
Folder::Folder(const QString &registerFile)
    : m_parent(Share::Folder::at(Share::folderOfFile(registerFile))),
      m_name(Share::nameOfFile(folderOf(registerFile))), m_folder(m_parent.inside(m_name, false))
{
}

QString Folder::folderOf(const QString &registerFile)
{
    return registerFile + QStringLiteral(".consegne");
}

QString Folder::post(const QVariantList &values)
{
    // The first computer makes the folder; another may make it meanwhile.
    if (!m_folder.isOpen())
        m_folder = m_parent.inside(m_name, true);
    QString id = newId();
    const QString part = named(id, PartSuffix);
    // The outcome file first, so that the request is never there without it;
    // the request appears whole or not at all: rename is atomic on the file
    // server too, and a leader opening it after sees what was closed.
    const int outcome = m_folder.create(named(id, OutcomeSuffix));
    // The chain stops at the first step that fails. Writing nothing leaves the outcome at size 0,
    // the mark of a request still waiting; the rename comes last and is what makes the request
    // visible to pending.
    if (outcome >= 0 && Share::Folder::writeAndClose(outcome, {}) &&
        Share::Folder::writeAndClose(m_folder.create(part), encodeRequest({id, values, -1})) &&
        m_folder.rename(part, named(id, RequestSuffix)))
        return id;
    m_folder.remove(part);
    m_folder.remove(named(id, OutcomeSuffix));
    qCDebug(lcRegister).noquote()
        << QStringLiteral("richiesta non lasciata in %1").arg(m_parent.pathOf(m_name));
    return {};
}

// The request goes first: left without its outcome file, even for a moment, it would look to
// pending like one still waiting.
void Folder::withdraw(const QString &id)
{
    m_folder.remove(named(id, RequestSuffix));
    m_folder.remove(named(id, OutcomeSuffix));
}

std::optional<Outcome> Folder::takeOutcome(const QString &id)
{
    const QByteArray data = m_folder.read(named(id, OutcomeSuffix), LargestFile);
    // A missing outcome file and one still empty both read as no data, so in either case the
    // request stays in place.
    if (data.isEmpty())
        return std::nullopt;
    // The data is already in memory, so the files can go before it is decoded. An outcome that
    // cannot be understood therefore also ends the request, and the caller gets none.
    withdraw(id);
    return decodeOutcome(id, data);
}

QList<Request> Folder::pending(const QString &skip, qint64 sweepAge)
{
    QList<Request> found;
    const QStringList names = m_folder.names();
    for (const QString &name : names) {
        const std::optional<struct stat> st = m_folder.status(name);
        if (!st || !S_ISREG(st->st_mode))
            continue; // links and the like are never followed nor removed
        if (const std::optional<QString> id = idOf(name, RequestSuffix)) {
            // Skipping here also spares the caller's own request from the sweep below.
            if (*id == skip)
                continue;
            const std::optional<struct stat> told = m_folder.status(named(*id, OutcomeSuffix));
            // Only a plain, singly linked outcome with content counts as an answer. With the
            // outcome missing or empty, the request is still taken as waiting.
            if (told && S_ISREG(told->st_mode) && told->st_nlink == 1 && told->st_size > 0) {
                // Answered: its owner takes the outcome, or went away.
                if (isOlder(*told, sweepAge)) {
                    // Request before outcome again: the other way round, a failure in between
                    // would leave an answered request looking new, to be stored twice.
                    m_folder.remove(name);
                    m_folder.remove(named(*id, OutcomeSuffix));
                }
                continue;
            }
            std::optional<Request> r = decodeRequest(m_folder.read(name, LargestFile));
            // The id inside must match the name, so a request copied under another name is not
            // stored as a second one. A mismatch falls through to the age test.
            if (r && r->id == *id) {
                r->owner = qint64(st->st_uid);
                found << *r; // however old: its result is final
                continue;
            }
        } else if (const std::optional<QString> id = idOf(name, OutcomeSuffix)) {
            if (m_folder.status(named(*id, RequestSuffix)))
                continue; // its owner's, with the request
        } else if (!idOf(name, PartSuffix)) {
            continue; // not one of ours
        }
        // Reached by unreadable requests, outcomes without a request and half-written parts. The
        // last two also exist briefly during every post, so the age limit must be longer than a
        // post takes.
        if (isOlder(*st, sweepAge))
            m_folder.remove(name);
    }
    return found;
}

// The outcome is written only into an empty file of the same account as the request. Whether or
// not that works, the request is removed, since its owner can still look in the register.
void Folder::answer(const Request &request, Outcome outcome)
{
    const QString file = named(request.id, OutcomeSuffix);
    struct stat st = {};
    const int fd = m_folder.open(file, O_WRONLY, &st);
    if (fd >= 0 && (qint64(st.st_uid) != request.owner || st.st_size != 0)) {
        // Not the empty file its owner made: someone else's, or told already.
        ::close(fd);
        qCWarning(lcRegister).noquote()
            << QStringLiteral("«%1» non è l'esito atteso: non viene scritto")
                   .arg(m_folder.pathOf(file));
    } else if (fd >= 0 && !Share::Folder::writeAndClose(fd, encodeOutcome(request.id, outcome))) {
        qCDebug(lcRegister).noquote()
            << QStringLiteral("esito non scritto in %1").arg(m_folder.pathOf(file));
    }
    // Where the folder is sticky only its owner can; it is answered all the same.
    m_folder.remove(named(request.id, RequestSuffix));
}

} // namespace HandIn
