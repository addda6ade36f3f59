#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <sys/types.h>

// A throwaway PostgreSQL server for one test or benchmark executable: a cluster
// made by initdb in a temporary folder, run by an unprivileged user (nobody,
// when we are root) on a free loopback port. It is stopped when the object
// goes, and by a watchdog process should this process die first.
//
// The roles and every register's database are made by register/server-roles.sql
// as a school's administrator makes them, and the tables as the teachers'
// role "prof", which owns them. The tests' teachers' side connects as the
// cluster's superuser over the folder's Unix socket; the classroom computers
// as "aula", a member of registro_aula, over TCP with a password that only the
// password file written here holds (PGPASSFILE is set for this process and
// its children).
class PgServer
{
public:
    struct Options
    {
        int maxConnections = 50;
        bool durable = false; // fsync and synchronous commit as a real server
        // A fresh cluster, with only its superuser: no register roles yet and
        // no password file.
        bool bare = false;
    };

    explicit PgServer(Options options);
    PgServer() : PgServer(Options{}) {}
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // initdb, then start. False with error() when the server could not be made.
    bool start();
    const QString &error() const { return m_error; }
    int port() const { return m_port; }

    // Stops and starts the same cluster again on the same port: a server that
    // goes away and comes back.
    bool stop();
    bool restart();
    // Reads its configuration files again, as `systemctl reload` does, and
    // returns once new sessions follow them.
    bool reload();
    // The cluster's folder, where postgresql.conf, pg_hba.conf and
    // pg_ident.conf are.
    QString dataDir() const;
    // Copies `file` into the cluster's folder as `name`, owned by the
    // server's user and readable by it alone, as a key must be.
    bool install(const QString &file, const QString &name);

    // A new database with the register's tables and rights, the demo class and
    // tests when `demo`. Returns its name, or an empty text with error().
    QString createRegister(bool demo = true);
    // The classroom's URI for a database: no password in it.
    QString classroomUri(const QString &database) const;
    // The teachers' side's URI, through the Unix socket, as the superuser.
    QString adminUri(const QString &database) const;
    // A role's URI through the Unix socket, where every role is trusted.
    QString socketUri(const QString &role, const QString &database) const;
    // The folder of that socket, as a host name for libpq.
    QString socketDir() const { return m_dir.path(); }
    // The environment in which psql and the like reach this server as its
    // superuser: PGHOST, PGPORT, PGUSER, PGDATABASE.
    QProcessEnvironment superuserEnvironment() const;
    // Runs psql as the superuser with `args`; its output on failure.
    QString psql(const QStringList &args);
    // A loopback port on which nothing listens.
    static int freePort();

    // As the teachers' side: runs statements, or the first column of a query.
    // Empty text / the values on success; error() tells what failed.
    QString exec(const QString &database, const QStringList &statements);
    // The same as `role`, over the socket.
    QString execAs(const QString &role, const QString &database, const QStringList &statements);
    QVariantList column(const QString &database, const QString &query);
    // Ends the classroom role's connections, as an administrator or a crash would.
    QString dropClassroomConnections();

private:
    QString runAs(const QString &program, const QStringList &args);
    bool startCluster();
    void startWatchdog();

    Options m_options;
    QTemporaryDir m_dir;
    QString m_error;
    int m_port = 0;
    bool m_running = false;
    pid_t m_watchdog = -1;
    int m_watchdogPipe = -1;
};
