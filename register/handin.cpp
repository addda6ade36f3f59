#include "register/handin.h"

#include "core/logging.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
constexpr int ValueCount = 6;

const char *const RequestSuffix = ".req";
const char *const OutcomeSuffix = ".done";
const char *const PartSuffix = ".part";

QString normalised(const QString &statement)
{
    return statement.simplified().toLower();
}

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
    for (const quint32 w : words)
        id += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return id;
}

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
        if (d.year() < 1 || d.year() > 9999)
            return std::nullopt;
        return QVariant(d.toString(Qt::ISODate));
    }
    default:
        return std::nullopt;
    }
}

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
        if (std::floor(d) != d || std::abs(d) > LargestWhole)
            return std::nullopt;
        return QVariant(qint64(d));
    }
    return std::nullopt;
}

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

// A regular file only: anyone can leave a pipe or a link to a device in the
// folder, and opening or reading one must not hang the computer holding the
// line.
QByteArray readSmall(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= LargestFile) {
        data.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        data.truncate(done);
    }
    ::close(fd);
    return data;
}

// Written without a temporary name: only for files read under the line,
// where a half-written one (its writer died) just fails to decode.
bool writeAll(const QString &path, const QByteArray &data, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // close() reports a share's failed write back; it also makes the data
    // visible to the next computer opening the file (close-to-open).
    const bool closed = ::close(fd) == 0;
    return done == data.size() && closed;
}

bool removeFile(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}
} // namespace

const QString &resultInsert()
{
    static const QString text = QStringLiteral(
        "INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    return text;
}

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

QByteArray encodeOutcome(const QString &id, const Outcome &outcome)
{
    QJsonObject o{{QLatin1String("consegna"), Version}, {QLatin1String("id"), id}};
    switch (outcome.kind) {
    case Outcome::Kind::Stored:
        o.insert(QLatin1String("esito"), QLatin1String("memorizzato"));
        break;
    case Outcome::Kind::Refused:
        o.insert(QLatin1String("esito"), QLatin1String("rifiutato"));
        break;
    case Outcome::Kind::Failed:
        o.insert(QLatin1String("esito"), QLatin1String("errore"));
        o.insert(QLatin1String("codice"), double(outcome.code));
        o.insert(QLatin1String("testo"), outcome.text);
        break;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Outcome> decodeOutcome(const QString &id, const QByteArray &data)
{
    const std::optional<QJsonObject> o = ours(data, id);
    if (!o)
        return std::nullopt;
    const QString kind = o->value(QLatin1String("esito")).toString();
    Outcome out;
    if (kind == QLatin1String("memorizzato"))
        out.kind = Outcome::Kind::Stored;
    else if (kind == QLatin1String("rifiutato"))
        out.kind = Outcome::Kind::Refused;
    else if (kind == QLatin1String("errore")) {
        const double code = o->value(QLatin1String("codice")).toDouble(-1);
        if (code < 0 || code > 4294967295.0 || std::floor(code) != code)
            return std::nullopt;
        out.kind = Outcome::Kind::Failed;
        out.code = quint32(code);
        out.text = o->value(QLatin1String("testo")).toString().left(2000);
    } else
        return std::nullopt;
    return out;
}

Folder::Folder(const QString &registerFile) : m_folder(folderOf(registerFile)) {}

QString Folder::folderOf(const QString &registerFile)
{
    return registerFile + QStringLiteral(".consegne");
}

QString Folder::path(const QString &id, const char *suffix) const
{
    return m_folder + QLatin1Char('/') + id + QLatin1String(suffix);
}

QString Folder::post(const QVariantList &values)
{
    QString id = newId();
    const QByteArray data = encodeRequest({id, values});
    const QString part = path(id, PartSuffix);
    bool written = writeAll(part, data, O_EXCL);
    if (!written && errno == ENOENT) {
        // The first computer makes the folder; another may make it meanwhile.
        ::mkdir(QFile::encodeName(m_folder).constData(), 0777);
        written = writeAll(part, data, O_EXCL);
    }
    // The request appears whole or not at all: rename is atomic on the file
    // server too, and a leader opening it after sees what was closed.
    if (written && ::rename(QFile::encodeName(part).constData(),
                            QFile::encodeName(path(id, RequestSuffix)).constData()) == 0)
        return id;
    removeFile(part);
    qCDebug(lcRegister).noquote() << QStringLiteral("richiesta non lasciata in %1").arg(m_folder);
    return {};
}

bool Folder::withdraw(const QString &id)
{
    return removeFile(path(id, RequestSuffix));
}

std::optional<Outcome> Folder::takeOutcome(const QString &id)
{
    const QString file = path(id, OutcomeSuffix);
    const QByteArray data = readSmall(file);
    if (data.isEmpty())
        return std::nullopt;
    removeFile(file);
    return decodeOutcome(id, data);
}

QList<Request> Folder::pending(const QString &skip, qint64 sweepAge)
{
    QList<Request> found;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-sweepAge);
    const QFileInfoList all = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &f : all) {
        const QString name = f.fileName();
        if (name.endsWith(QLatin1String(RequestSuffix))) {
            const QString id = name.chopped(int(qstrlen(RequestSuffix)));
            if (id == skip)
                continue;
            std::optional<Request> r = decodeRequest(readSmall(f.filePath()));
            if (r && r->id == id) {
                found << *r; // however old: its result is final
                continue;
            }
        }
        if (f.lastModified() < before)
            removeFile(f.filePath());
    }
    return found;
}

void Folder::answer(const QString &id, const Outcome &outcome)
{
    writeAll(path(id, OutcomeSuffix), encodeOutcome(id, outcome), O_TRUNC);
    removeFile(path(id, RequestSuffix));
}

} // namespace HandIn
