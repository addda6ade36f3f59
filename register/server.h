#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <utility>

class QSqlDatabase;

// A register on a PostgreSQL server, named by a connection URI:
//   postgresql://[user@]host[:port][/database][?keyword=value&...]
// No password ever travels with it: one written in the URI is dropped, and
// libpq takes it from the password file (~/.pgpass, PGPASSFILE) or a client
// certificate authenticates the computer.
namespace Registro {

struct ServerAddress
{
    QString host;
    int port = -1;
    QString database;
    QString user;
    // Further libpq keywords (sslmode, sslrootcert, connect_timeout, ...).
    QList<std::pair<QString, QString>> options;
    // The URI named a password, which was left out.
    bool passwordDropped = false;
    // Why the URI cannot be used; empty when it can. Never quotes the URI.
    QString error;

    bool isValid() const { return error.isEmpty(); }
    QString option(const QString &keyword) const;
    // The URI written again without any password; for an unusable one, a URI
    // that carries just the reason, so that opening it reports why.
    QString uri() const;
};

// Whether a data source names a server rather than a file.
bool isServerUri(const QString &dataSource);

ServerAddress parseServerUri(const QString &text);

// A data source as it may be shown: a server's URI without any password, a
// file's path as it is.
QString withoutPassword(const QString &dataSource);

// Sets a QPSQL connection up for `address`. A server that does not answer is
// given up on after a few seconds unless the URI says otherwise, so that a
// start-up goes on with the fallback soon; a lock is waited for `lockTimeout`.
void setUp(QSqlDatabase &db, const ServerAddress &address, std::chrono::milliseconds lockTimeout);

} // namespace Registro
