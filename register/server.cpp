/*
 * Turns the text of a PostgreSQL address into a ServerAddress, writes one back as a URI, and sets
 * up a Qt database connection from it. Parsing does not throw: an address that cannot be used
 * comes back holding only the reason, and uri() carries that reason in a parameter which parsing
 * reads again, so it survives being stored as text. Passwords found in the address are left out
 * and only noted as dropped. Options are limited to a fixed list of libpq keywords, and setUp()
 * hands them to the driver together with session settings of its own.
 */
#include "register/server.h"

#include <QSqlDatabase>
#include <QUrl>

namespace Registro {
namespace {
const QString Scheme = QStringLiteral("postgresql://");
// Accepted when reading only; uri() writes the long form.
const QString ShortScheme = QStringLiteral("postgres://");
// The reason an unusable address carries in its URI (no libpq keyword).
const QString ReasonKey = QStringLiteral("errore");

// The libpq keywords a school may need besides host, port, database and user.
// A secret is never one of them.
const QStringList Keywords = {
    QStringLiteral("sslmode"),
    QStringLiteral("sslcert"),
    QStringLiteral("sslkey"),
    QStringLiteral("sslrootcert"),
    QStringLiteral("sslcrl"),
    QStringLiteral("sslcrldir"),
    QStringLiteral("sslsni"),
    QStringLiteral("sslcompression"),
    QStringLiteral("ssl_min_protocol_version"),
    QStringLiteral("ssl_max_protocol_version"),
    QStringLiteral("gssencmode"),
    QStringLiteral("krbsrvname"),
    QStringLiteral("gsslib"),
    QStringLiteral("channel_binding"),
    QStringLiteral("requirepeer"),
    QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"),
    QStringLiteral("fallback_application_name"),
    QStringLiteral("keepalives"),
    QStringLiteral("keepalives_idle"),
    QStringLiteral("keepalives_interval"),
    QStringLiteral("keepalives_count"),
    QStringLiteral("tcp_user_timeout"),
    QStringLiteral("target_session_attrs"),
    QStringLiteral("passfile"),
    QStringLiteral("hostaddr"),
    QStringLiteral("options"),
};

// Only percent sequences are decoded, as UTF-8; a "+" stays a plus and does not become a space.
QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Separators such as "/", "@" and ":" inside a name are encoded too, so parsing the URI again does
// not split there. The encoded bytes are plain ASCII, hence Latin-1.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Starts from a fresh address, so nothing parsed before the error is returned with it.
ServerAddress unusable(const QString &why)
{
    ServerAddress a;
    a.error = why;
    return a;
}

bool setPort(ServerAddress &a, const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return false;
    a.port = port;
    return true;
}

// host, [v6 address] or either with ":port".
bool setHostSpec(ServerAddress &a, const QString &spec)
{
    QString port;
    // Brackets keep the colons of a v6 address apart from the one before the port: "[::1]:5432"
    // gives host "::1" and port 5432. After the bracket only a port may follow.
    if (spec.startsWith(QLatin1Char('['))) {
        const qsizetype close = spec.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        a.host = spec.mid(1, close - 1);
        const QString rest = spec.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return false;
        port = rest.mid(1);
        if (rest.startsWith(QLatin1Char(':')) && port.isEmpty())
            return false;
    } else {
        // The first colon starts the port, so a v6 address without brackets is refused: "::1"
        // would leave ":1" as its port.
        const qsizetype colon = spec.indexOf(QLatin1Char(':'));
        a.host = decoded(colon < 0 ? spec : spec.left(colon));
        if (colon >= 0) {
            port = spec.mid(colon + 1);
            if (port.isEmpty())
                return false;
        }
    }
    // Without a port the address keeps its default one. A colon with nothing after it was refused
    // above.
    return port.isEmpty() || setPort(a, port);
}
// A libpq keyword's value in a connection string.
QString libpqQuoted(const QString &value)
{
    QString v = value;
    // Backslashes first: done second, this would double the ones put before the quotes.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The options Qt's driver hands to libpq besides host, port, database and user.
QString connectOptions(const ServerAddress &address, std::chrono::milliseconds lockTimeout)
{
    QStringList options;
    // Set at every connection, these take precedence over the login's own
    // settings (ALTER ROLE ... SET), which the classroom login may change: no
    // such setting can then stop a computer from storing. A library to load
    // that does not exist would end every session before its first statement.
    const qint64 statementTimeout = lockTimeout.count() + 30000;
    // The space in "read committed" is escaped because the server splits this string at spaces;
    // libpqQuoted() doubles the backslash and libpq undoes that. Both timeouts are in
    // milliseconds, the statement's 30 seconds longer, so a wait for a lock ends with its own
    // error first: 30000 gives 60000.
    QString serverOptions =
        QStringLiteral("-c default_transaction_read_only=off "
                       "-c default_transaction_isolation=read\\ committed "
                       "-c search_path=public,pg_temp "
                       "-c lock_timeout=%1 -c statement_timeout=%2 "
                       "-c idle_in_transaction_session_timeout=%2 -c idle_session_timeout=0 "
                       "-c local_preload_libraries= -c DateStyle=ISO")
            .arg(lockTimeout.count())
            .arg(statementTimeout);
    bool timeout = false;
    for (const auto &[keyword, value] : address.options) {
        // libpq keeps one value for a keyword, so the address's own "options" join the same string
        // and are not passed as a second one.
        if (keyword == QLatin1String("options")) {
            serverOptions += QLatin1Char(' ') + value;
            continue;
        }
        timeout = timeout || keyword == QLatin1String("connect_timeout");
        options << keyword + QLatin1Char('=') + libpqQuoted(value);
    }
    // In seconds, unlike the timeouts above; an address that names its own keeps it.
    if (!timeout)
        options << QStringLiteral("connect_timeout=5");
    options << QStringLiteral("options=") + libpqQuoted(serverOptions);
    return options.join(QLatin1Char(';'));
}
} // namespace

// Sets no password, since parsing keeps none. It only fills in the settings, and the caller opens
// the database.
void setUp(QSqlDatabase &db, const ServerAddress &address, std::chrono::milliseconds lockTimeout)
{
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    db.setConnectOptions(connectOptions(address, lockTimeout));
}

// Gives the first match. A missing keyword and one with an empty value look the same to a caller
// that tests isEmpty().
QString ServerAddress::option(const QString &keyword) const
{
    for (const auto &[k, v] : options)
        if (k == keyword)
            return v;
    return {};
}

QString ServerAddress::uri() const
{
    // parseServerUri() finds this parameter and returns the same reason, so the error is not
    // replaced by a vaguer one.
    if (!isValid())
        return Scheme + QLatin1Char('?') + ReasonKey + QLatin1Char('=') + encoded(error);
    QString u = Scheme;
    if (!user.isEmpty())
        u += encoded(user) + QLatin1Char('@');
    // A colon in the host means a v6 address. It goes in brackets unencoded, because setHostSpec()
    // does not decode what is between them.
    u += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']')
                                         : encoded(host);
    if (port > 0)
        u += QLatin1Char(':') + QString::number(port);
    if (!database.isEmpty())
        u += QLatin1Char('/') + encoded(database);
    QChar separator = QLatin1Char('?');
    for (const auto &[k, v] : options) {
        u += separator + encoded(k) + QLatin1Char('=') + encoded(v);
        separator = QLatin1Char('&');
    }
    return u;
}

bool isServerUri(const QString &dataSource)
{
    const QString t = dataSource.trimmed();
    return t.startsWith(Scheme, Qt::CaseInsensitive) ||
           t.startsWith(ShortScheme, Qt::CaseInsensitive);
}

QString withoutPassword(const QString &dataSource)
{
    return isServerUri(dataSource) ? parseServerUri(dataSource).uri() : dataSource;
}

ServerAddress parseServerUri(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype start = 0;
    if (t.startsWith(Scheme, Qt::CaseInsensitive))
        start = Scheme.size();
    else if (t.startsWith(ShortScheme, Qt::CaseInsensitive))
        start = ShortScheme.size();
    else
        return unusable(QStringLiteral("l'indirizzo non comincia con postgresql://"));

    ServerAddress a;
    const qsizetype query = t.indexOf(QLatin1Char('?'), start);
    // Everything from the "?" on is parameters; the searches for "@" and "/" must stop here.
    const qsizetype end = query < 0 ? t.size() : query;
    // user[:password]@ ends at the last "@" before the parameters, so that an
    // unencoded "@" or "/" in a password still belongs to it.
    qsizetype hostStart = start;
    const qsizetype at = end > start ? t.lastIndexOf(QLatin1Char('@'), end - 1) : -1;
    if (at >= start) {
        QString userInfo = t.mid(start, at - start);
        if (const qsizetype colon = userInfo.indexOf(QLatin1Char(':')); colon >= 0) {
            a.passwordDropped = true;
            userInfo.truncate(colon);
        }
        a.user = decoded(userInfo);
        hostStart = at + 1;
    }
    qsizetype slash = t.indexOf(QLatin1Char('/'), hostStart);
    // A slash this far on belongs to a parameter, such as the path of a certificate, and does not
    // start the database name.
    if (slash >= end)
        slash = -1;
    const QString hostSpec = t.mid(hostStart, (slash < 0 ? end : slash) - hostStart);
    // libpq would take a list of hosts, but ServerAddress is filled with a single host and port.
    if (hostSpec.contains(QLatin1Char(',')))
        return unusable(QStringLiteral("l'indirizzo deve nominare un solo server"));
    if (!setHostSpec(a, hostSpec))
        return unusable(QStringLiteral("il server o la porta dell'indirizzo non sono validi"));
    if (slash >= 0)
        a.database = decoded(t.mid(slash + 1, end - slash - 1));

    // Split before decoding, so an encoded "&" or "=" stays inside its value.
    const QStringList parameters =
        query < 0 ? QStringList() : t.mid(query + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &parameter : parameters) {
        const qsizetype eq = parameter.indexOf(QLatin1Char('='));
        const QString key = decoded(eq < 0 ? parameter : parameter.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : decoded(parameter.mid(eq + 1));
        // Tested before the check for a missing value, so a bare "password" is dropped as well and
        // does not make the address unusable.
        if (key == QLatin1String("password") || key == QLatin1String("sslpassword")) {
            a.passwordDropped = true;
            continue;
        }
        if (key == ReasonKey)
            return unusable(value);
        if (eq < 0)
            return unusable(QStringLiteral("il parametro «%1» non ha un valore").arg(key));
        if (key == QLatin1String("host")) {
            a.host = value;
        } else if (key == QLatin1String("port")) {
            if (!setPort(a, value))
                return unusable(QStringLiteral("la porta dell'indirizzo non è valida"));
        } else if (key == QLatin1String("dbname")) {
            a.database = value;
        } else if (key == QLatin1String("user")) {
            // A keyword outside the list is refused rather than skipped, so a misspelt "sslmode"
            // is reported and not silently without effect.
            a.user = value;
        } else if (!Keywords.contains(key)) {
            return unusable(QStringLiteral("il parametro «%1» non è previsto").arg(key));
        } else if (value.contains(QLatin1Char(';'))) {
            // Qt's driver reads ";" as the end of an option.
            return unusable(QStringLiteral("il valore del parametro «%1» contiene «;»").arg(key));
        } else {
            a.options.append({key, value});
        }
    }
    const QString timeout = a.option(QStringLiteral("connect_timeout"));
    bool ok = true;
    // toInt() gives 0 for text that is not a number, so ok has to be checked too: "-1" and "abc"
    // are refused, "0" is accepted.
    if (!timeout.isEmpty() && (timeout.toInt(&ok) < 0 || !ok))
        return unusable(
            QStringLiteral("il parametro «connect_timeout» non è un numero di secondi"));
    return a;
}

} // namespace Registro
