/*
 * Works out where the register is, from the stored settings to a path this system can open.
 * primaryDataSource and fallbackDataSource build "Data Source=" texts, the first from the server
 * address when one is set and otherwise from the host name; dataSourcePath takes the path out
 * again. writtenPathProblem judges that path as written and localPath maps it to the mounted
 * folders, so a bad host setting shows up when the path is checked, not when it is saved.
 */
#include "register/location.h"

#include "register/server.h"

#include <QSettings>

#include <algorithm>

namespace Registro {
namespace {
const QString FileName = QStringLiteral("RegistroElettronicoMorvento.mdb");

// QSettings cannot be copied, so it has to be returned directly as a temporary. Callers that write
// keep it in a variable to set and sync the same object.
QSettings settings()
{
    return QSettings(QStringLiteral("VuvaDuruzozaziv"), QStringLiteral("VuvaDuruzozaziv"));
}
} // namespace

QString defaultServerHost()
{
    return QStringLiteral("SERVER");
}

QString serverHost()
{
    const QString host = settings().value(QStringLiteral("server")).toString().trimmed();
    return host.isEmpty() ? defaultServerHost() : host;
}

// Stored as given, without a check. A blank host makes serverHost fall back to the default.
void setServerHost(const QString &host)
{
    QSettings s = settings();
    s.setValue(QStringLiteral("server"), host);
    s.sync();
}

// The server setting as written. An unquoted value with commas reads as a
// list: it is put together again.
QString serverSetting()
{
    const QVariant value = settings().value(QStringLiteral("postgres"));
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).trimmed();
    return value.toString().trimmed();
}

QString serverUri()
{
    const QString uri = serverSetting();
    return uri.isEmpty() ? QString() : parseServerUri(uri).uri();
}

// A blank text removes the setting, which sends primaryDataSource back to the file on the share.
// An invalid address returns false and leaves the old setting untouched; a valid one is stored in
// its parsed form, not as typed.
bool setServerUri(const QString &uri)
{
    const ServerAddress address = parseServerUri(uri);
    if (!uri.trimmed().isEmpty() && !address.isValid())
        return false;
    QSettings s = settings();
    if (uri.trimmed().isEmpty())
        s.remove(QStringLiteral("postgres"));
    else
        s.setValue(QStringLiteral("postgres"), address.uri());
    s.sync();
    return true;
}

// An unusable address is told before a dropped password, which is reported for an address that is
// otherwise valid. Empty means there is nothing to tell.
QString serverSettingProblem()
{
    const QString uri = serverSetting();
    if (uri.isEmpty())
        return {};
    const ServerAddress address = parseServerUri(uri);
    if (!address.isValid())
        return QStringLiteral("l'impostazione «postgres» non si può usare: %1").arg(address.error);
    if (address.passwordDropped)
        return QStringLiteral("l'impostazione «postgres» contiene una password, che non viene "
                              "usata: toglietela e scrivetela nel file delle password di "
                              "PostgreSQL (~/.pgpass o PGPASSFILE)");
    return {};
}

QString primaryDataSource()
{
    if (const QString uri = serverUri(); !uri.isEmpty())
        return QStringLiteral("Data Source=") + uri;
    return QStringLiteral("Data Source=//") + serverHost() + QStringLiteral("/dati verifiche/") +
           FileName;
}

QString fallbackDataSource()
{
    return QStringLiteral("Data Source=F:/") + FileName;
}

QString dataSourcePath(const QString &connectionString)
{
    const auto parts = connectionString.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        // Only the first "=" divides key from value, so an address with "?a=b" at its end stays
        // whole. A ";" does end the value, and the first "Data Source" found wins.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (part.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

namespace {
bool isNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
} // namespace

// Plain character rules, not a regular expression: this runs at every
// start-up, and PCRE's compiler and JIT cost more than the whole check.
bool isHostName(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // The split keeps empty labels, so "a..b" and a name ending in a dot are both refused.
    for (const QStringView label : QStringView(host).split(u'.')) {
        if (label.isEmpty() || label.front() == u'-' || label.back() == u'-' ||
            !std::all_of(label.begin(), label.end(), isNameCharacter))
            return false;
    }
    return true;
}

QString writtenPathProblem(const QString &written)
{
    QString path = written;
    // The same replacement as in localPath, so that the path checked is the path opened.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'));
    const bool share = path.startsWith(QLatin1String("//"));
    const bool dots = std::any_of(parts.begin(), parts.end(), [](const QString &p) {
        return p == QLatin1String(".") || p == QLatin1String("..");
    });
    // "//SERVER/x" splits into "", "", "SERVER" and "x", which puts the host at index 2. If it is
    // missing, value gives an empty text, which is no host name. Dot parts are refused in any
    // path, share or not.
    if (!dots && (!share || isHostName(parts.value(2))))
        return {};
    return QStringLiteral("Il percorso del registro «%1» non è valido: l'impostazione «server» "
                          "deve essere il solo nome del server, senza «/», «\\» né «..».")
        .arg(written);
}

QString localPath(const QString &written)
{
#ifdef Q_OS_WIN
    return written;
#else
    QString path = written;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString root = qEnvironmentVariable("REGISTRO_MOUNT_ROOT");
    if (root.isEmpty())
        root = QStringLiteral("/mnt");
    // "/srv//" becomes "/srv". A root of "/" alone is then emptied, or the slash added below would
    // give "//SERVER" instead of "/SERVER".
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (root == QLatin1String("/"))
        root.clear();

    // With the default root, "//SERVER/dati" becomes "/mnt/SERVER/dati" and "F:/x.mdb" becomes
    // "/mnt/f/x.mdb". The drive letter is lowered because folder names here can differ by case.
    if (path.startsWith(QLatin1String("//")))
        return root + QLatin1Char('/') + path.mid(2);
    // A drive letter: "F:/..." is the folder "f" under the mount root.
    if (path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == u':' && path[2] == u'/')
        return root + QLatin1Char('/') + path[0].toLower() + QLatin1Char('/') + path.mid(3);
    // Any other path keeps its place, with only its backslashes turned; an empty one stays empty.
    return path;
#endif
}

} // namespace Registro
