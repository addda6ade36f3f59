/*
 * Drives the PostgreSQL command-line tools to make, start, stop and reload a private cluster, and
 * opens short-lived connections to it for setup and queries. start() has to come first: it hands
 * over the folder, launches the watchdog, runs initdb, starts the server and then, unless bare,
 * makes the roles and the password file. Server programs go through runAs(), which gives up root,
 * while psql() and withDatabase() connect over the Unix socket. Most steps leave their outcome in
 * m_error, where an empty text means success, so a later call overwrites an earlier failure.
 */
#include "tests/register/pgserver.h"

#include "register/make.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
const QString Bin = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString Admin = QStringLiteral("registro_admin");
const QString Classroom = QStringLiteral("aula");
const QString Teacher = QStringLiteral("prof");
const QString RolesScript = QStringLiteral(REGISTER_DIR "/server-roles.sql");

// The ids count only when drop is true; otherwise programs run as the current user.
struct Unprivileged
{
    bool drop = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// initdb and the server refuse to run as root: they run as nobody then.
Unprivileged unprivileged()
{
    Unprivileged u;
    if (::geteuid() != 0)
        return u;
    if (const passwd *pw = ::getpwnam("nobody")) {
        u.drop = true;
        u.uid = pw->pw_uid;
        u.gid = pw->pw_gid;
    }
    return u;
}

// Makes one shell word of any text: each inner quote closes the quoting, adds an escaped quote and
// opens it again, so a'b becomes 'a'\''b'.
QString shellQuoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Opens a connection under a fresh name, runs f on it and returns f's error text, or the reason it
// could not open. The counter keeps names apart, so a nested call does not replace the connection
// of the outer one.
template <class F>
QString withDatabase(const QString &socketDir, int port, const QString &database, F f,
                     const QString &role = Admin)
{
    static int counter = 0;
    const QString name = QStringLiteral("pgserver-%1").arg(++counter);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // A host name that starts with a slash makes libpq use the Unix socket in that folder.
        db.setHostName(socketDir);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(role);
        if (!db.open())
            error = db.lastError().text();
        else
            error = f(db);
        db.close();
    }
    // This must follow the block above: Qt warns and leaves queries unusable when a connection is
    // removed while a QSqlDatabase still refers to it.
    QSqlDatabase::removeDatabase(name);
    return error;
}
} // namespace

PgServer::PgServer(Options options) : m_options(options) {}

// The server is stopped before the pipe closes, so it gets the orderly shutdown of stop() rather
// than the watchdog's immediate one. Waiting for the watchdog keeps its removal of the folder from
// overlapping with that of m_dir, whose destructor runs after this body.
PgServer::~PgServer()
{
    stop();
    if (m_watchdogPipe >= 0) {
        // The watchdog sees the pipe close, finds the server stopped and
        // clears the folder.
        ::close(m_watchdogPipe);
        ::waitpid(m_watchdog, nullptr, 0);
    }
}

// Binding to port 0 makes the kernel choose; the port is free again once the socket closes.
// Returns 0 on failure.
int PgServer::freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(s);
    return port;
}

// Runs a server program to its end and returns an empty text, or a message with its merged output.
// The working folder is m_dir, which is why callers can pass plain "data" and "log".
QString PgServer::runAs(const QString &program, const QStringList &args)
{
    const Unprivileged u = unprivileged();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    if (u.drop)
        p.setChildProcessModifier([u] {
            // This runs in the child before the program starts. The order matters: after setuid()
            // the process may no longer change its groups. Any failure ends the child with 126,
            // which is reported below as a failed run, so the program does not start with root's
            // rights.
            if (::setgroups(0, nullptr) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0)
                ::_exit(126);
        });
    p.start(Bin + program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return program + QStringLiteral(": did not finish");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
    return {};
}

bool PgServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const Unprivileged u = unprivileged();
    // The temporary folder is open to its owner alone, so nobody could not create the cluster in
    // it otherwise.
    if (u.drop && ::chown(QFile::encodeName(m_dir.path()).constData(), u.uid, u.gid) != 0) {
        m_error = QStringLiteral("cannot give the folder to nobody");
        return false;
    }
    // Started before initdb, so the folder is cleared even if this process dies during the setup.
    startWatchdog();
    // Local trust lets any role in through the socket without a password; TCP connections have to
    // give one.
    if (const QString e =
            runAs(QStringLiteral("initdb"),
                  {QStringLiteral("-D"), QStringLiteral("data"), QStringLiteral("-U"), Admin,
                   QStringLiteral("--auth-local=trust"),
                   QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--no-locale"),
                   QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync")});
        !e.isEmpty()) {
        m_error = e;
        return false;
    }
    // A port can be taken between choosing and binding it: try a few.
    for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
        // Each try takes a new port; if all five fail, m_error keeps the message of the last.
        m_port = freePort();
        m_running = startCluster();
    }
    if (!m_running)
        return false;

    if (m_options.bare)
        return true;
    // The roles as a school's administrator makes them.
    m_error = psql({QStringLiteral("-q"), QStringLiteral("-f"), RolesScript});
    // A failure from here on leaves m_running true, so the destructor still stops the server.
    if (!m_error.isEmpty())
        return false;
    // The classroom's password exists only here and in the password file, one
    // for every server of this process.
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36);
    // Static, so the file outlives a single PgServer. Opening it for appending keeps the lines of
    // servers started earlier, which differ by port.
    static QTemporaryDir secrets;
    QFile pass(secrets.filePath(QStringLiteral("pgpass")));
    if (!secrets.isValid() || !pass.open(QIODevice::Append)) {
        m_error = QStringLiteral("cannot write the password file");
        return false;
    }
    // The fields are host, port, database, user and password, with * for any database. A password
    // in base 36 has just digits and letters, so it needs no escaping here or in the SQL below.
    pass.write(
        QStringLiteral("127.0.0.1:%1:*:%2:%3\n").arg(m_port).arg(Classroom, password).toUtf8());
    pass.close();
    // libpq ignores a password file that the group or others can read.
    pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(pass.fileName()));

    m_error = exec(QStringLiteral("postgres"),
                   {QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(Classroom, password)});
    return m_error.isEmpty();
}

// Starts the server on m_port and waits until it accepts connections, for up to 60 seconds, which
// is within the limit of runAs().
bool PgServer::startCluster()
{
    // pg_ctl hands these options to a shell as one string, hence the quoted folder.
    QStringList settings = {
        QStringLiteral("-p %1").arg(m_port),
        QStringLiteral("-k ") + shellQuoted(m_dir.path()),
        QStringLiteral("-c listen_addresses=127.0.0.1"),
        QStringLiteral("-c max_connections=%1").arg(m_options.maxConnections),
    };
    // Gives up crash safety for speed: the data need not survive a power cut.
    if (!m_options.durable)
        settings << QStringLiteral("-c fsync=off") << QStringLiteral("-c synchronous_commit=off")
                 << QStringLiteral("-c full_page_writes=off");
    m_error = runAs(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), QStringLiteral("data"), QStringLiteral("-l"),
                     QStringLiteral("log"), QStringLiteral("-w"), QStringLiteral("-t"),
                     QStringLiteral("60"), QStringLiteral("-o"), settings.join(QLatin1Char(' ')),
                     QStringLiteral("start")});
    if (!m_error.isEmpty()) {
        // pg_ctl says little about why a start failed; the reason is in the server's log, of which
        // the last 2000 bytes are added.
        QFile log(m_dir.filePath(QStringLiteral("log")));
        if (log.open(QIODevice::ReadOnly))
            m_error += QString::fromLocal8Bit(log.readAll().right(2000));
        return false;
    }
    return true;
}

bool PgServer::stop()
{
    if (!m_running)
        return true;
    // Fast mode disconnects the clients instead of waiting for them to leave.
    m_error = runAs(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), QStringLiteral("data"), QStringLiteral("-m"),
                     QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    // After a failed stop the server still counts as running, so the destructor tries again.
    m_running = !m_error.isEmpty();
    return !m_running;
}

bool PgServer::reload()
{
    // As text the time keeps its microseconds, which a QDateTime would lose, so two loads close
    // together still differ.
    const QString loaded = QStringLiteral("SELECT pg_conf_load_time()::text");
    const QVariantList before = column(QStringLiteral("postgres"), loaded);
    m_error = runAs(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), QStringLiteral("data"), QStringLiteral("reload")});
    // The signal is only sent: wait until a new session has the files read.
    for (int i = 0; i < 200 && m_error.isEmpty(); ++i) {
        if (column(QStringLiteral("postgres"), loaded) != before)
            return true;
        // 200 tries with 50 ms between them give the server at least 10 seconds.
        QThread::msleep(50);
    }
    if (m_error.isEmpty())
        m_error = QStringLiteral("the configuration was not read again");
    return false;
}

QString PgServer::dataDir() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

bool PgServer::install(const QString &file, const QString &name)
{
    const QString target = QDir(dataDir()).filePath(name);
    // QFile::copy() does not overwrite, so an older file of that name has to go first.
    QFile::remove(target);
    if (!QFile::copy(file, target) ||
        !QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const Unprivileged u = unprivileged();
    // The copy belongs to the current user; as root it has to be handed over, or the server could
    // not read it.
    return !u.drop || ::chown(QFile::encodeName(target).constData(), u.uid, u.gid) == 0;
}

// Does nothing while the server runs. It keeps m_port, so addresses given out before stop() stay
// valid.
bool PgServer::restart()
{
    if (m_running)
        return true;
    m_running = startCluster();
    return m_running;
}

// A process of its own that waits for this one to end, whichever way, and then
// stops the server and removes its folder.
void PgServer::startWatchdog()
{
    const Unprivileged u = unprivileged();
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // The immediate mode skips the orderly shutdown, as the data is deleted right after.
    QString command = Bin + QStringLiteral("pg_ctl -D ") + shellQuoted(data) +
                      QStringLiteral(" -m immediate -w stop");
    // pg_ctl refuses to run as root, so the watchdog switches user for this command; the removal
    // after it keeps root's rights.
    if (u.drop)
        command = QStringLiteral("runuser -u nobody -- ") + command;
    // A semicolon rather than &&: the folder goes even when pg_ctl fails because the server is
    // already stopped.
    command += QStringLiteral("; rm -rf ") + shellQuoted(m_dir.path());
    const std::string shell = "/bin/sh";
    // The text and the limit below are made before fork(), since allocating memory in the child of
    // a threaded process can deadlock.
    const std::string script = command.toStdString();

    const long openMax = std::max(256L, ::sysconf(_SC_OPEN_MAX));
    int fds[2];
    // Close-on-exec keeps the write end out of the programs started later; a server that inherited
    // it would hold the pipe open after this process ends.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        // Without a watchdog m_watchdogPipe stays -1 and the destructor has nothing to wait for.
        return;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        ::close(fds[1]);
        ::setsid();
        // Keeping the inherited output open could leave a test runner waiting for its end after
        // this process is gone.
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Nothing else of this process: above all not another server's
        // watchdog pipe, which would keep that watchdog waiting for this one.
        ::dup2(fds[0], 3);
        fds[0] = 3;
        for (long fd = 4; fd < openMax; ++fd)
            ::close(static_cast<int>(fd));
        char byte;
        // read() blocks until the last write end closes, which the kernel also does when the
        // parent crashes. The child closed its own copy above, or the end would not come.
        while (::read(fds[0], &byte, 1) > 0) {
        }
        const char *argv[] = {shell.c_str(), "-c", script.c_str(), nullptr};
        ::execv(shell.c_str(), const_cast<char *const *>(argv));
        ::_exit(127);
    }
    ::close(fds[0]);
    m_watchdog = pid;
    m_watchdogPipe = fds[1];
}

// The counter is shared by all servers of the process, so no two registers get the same name. The
// roles script runs again, now with the name in its variable; then the tables are filled over a
// connection of the teachers' role, which makes it their owner.
QString PgServer::createRegister(bool demo)
{
    static int counter = 0;
    const QString name = QStringLiteral("registro%1").arg(++counter);
    m_error = psql({QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("registro=") + name,
                    QStringLiteral("-f"), RolesScript});
    if (!m_error.isEmpty())
        return {};
    m_error = withDatabase(
        m_dir.path(), m_port, name,
        [&](QSqlDatabase &db) { return RegistroNuovo::fill(db, true, demo); }, Teacher);
    return m_error.isEmpty() ? name : QString();
}

QString PgServer::classroomUri(const QString &database) const
{
    // The host has to be written as in the password file: libpq compares the text, so localhost
    // would not find the entry.
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable")
        .arg(Classroom)
        .arg(m_port)
        .arg(database);
}

QString PgServer::adminUri(const QString &database) const
{
    return socketUri(Admin, database);
}

// The slashes of the folder are encoded, /tmp/a becoming %2Ftmp%2Fa, or the first one would end
// the host part of the URI.
QString PgServer::socketUri(const QString &role, const QString &database) const
{
    // Concatenated: the encoded path's "%2F" would be taken for a placeholder.
    return QStringLiteral("postgresql://") + role + QLatin1Char('@') +
           QString::fromLatin1(QUrl::toPercentEncoding(m_dir.path())) + QLatin1Char(':') +
           QString::number(m_port) + QLatin1Char('/') + database;
}

// Starts from the current environment, so PATH and the rest stay.
QProcessEnvironment PgServer::superuserEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), m_dir.path());
    env.insert(QStringLiteral("PGPORT"), QString::number(m_port));
    env.insert(QStringLiteral("PGUSER"), Admin);
    env.insert(QStringLiteral("PGDATABASE"), QStringLiteral("postgres")); // as on Debian
    return env;
}

QString PgServer::psql(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(superuserEnvironment());
    // -X skips the user's psqlrc, which could change the behaviour. ON_ERROR_STOP makes a failed
    // statement in a script end psql with a non-zero code; without it the script would go on and
    // report success.
    p.start(Bin + QStringLiteral("psql"), QStringList{QStringLiteral("-X"), QStringLiteral("-v"),
                                                      QStringLiteral("ON_ERROR_STOP=1")} +
                                              args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("psql: did not finish");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("psql failed: ") + QString::fromLocal8Bit(p.readAll());
    return {};
}

QString PgServer::exec(const QString &database, const QStringList &statements)
{
    return execAs(Admin, database, statements);
}

QString PgServer::execAs(const QString &role, const QString &database,
                         const QStringList &statements)
{
    m_error = withDatabase(
        m_dir.path(), m_port, database,
        [&](QSqlDatabase &db) {
            // Stops at the first failure and names the statement. Earlier ones stay committed
            // unless the list opened a transaction itself.
            for (const QString &s : statements) {
                QSqlQuery q(db);
                if (!q.exec(s))
                    return s + QStringLiteral(": ") + q.lastError().text();
            }
            return QString();
        },
        role);
    return m_error;
}

// An empty list can mean no rows or a failure; error() tells them apart.
QVariantList PgServer::column(const QString &database, const QString &query)
{
    QVariantList values;
    m_error = withDatabase(m_dir.path(), m_port, database, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(query))
            return q.lastError().text();
        while (q.next())
            values << q.value(0);
        return QString();
    });
    return values;
}

QString PgServer::dropClassroomConnections()
{
    // The superuser's own session is not matched by the role name, so the query does not end
    // itself. The backends are just signalled and may take a moment to go.
    return exec(QStringLiteral("postgres"),
                {QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                "WHERE usename = '%1'")
                     .arg(Classroom)});
}
