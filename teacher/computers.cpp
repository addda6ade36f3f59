/*
 * Creates and drops the PostgreSQL login roles of the classroom's computers. add() and remove()
 * both turn the name into a role name, open a Session, and let find() decide whether the role is
 * one they may change. Statements on roles are built by the server and then run. add() does its
 * changes in one transaction, while remove() lets each statement take effect at once. Anything
 * that goes wrong is thrown, and the Session's destructor cleans up.
 */
#include "teacher/computers.h"

#include "register/errors.h"
#include "register/server.h"
#include "teacher/teacherregister.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace Computers {
namespace {
using TeacherRegister::Refused;

// The CREATE ROLE text in add() spells this name out again, so the two must change together.
const QString ClassroomRights = QStringLiteral("registro_aula");

// One connection of the administrator's to the server; every statement
// either works or throws.
class Session
{
public:
    // The counter gives each session its own connection name; Qt would replace an existing
    // connection of the same name.
    explicit Session(const QString &uri)
        : m_name(QStringLiteral("registro-computers-%1").arg(++counter()))
    {
        if (!Registro::isServerUri(uri))
            throw Refused{QStringLiteral("i computer hanno un ruolo solo su un server: serve un "
                                         "URI postgresql://")};
        const Registro::ServerAddress address = Registro::parseServerUri(uri);
        if (!address.isValid())
            throw Refused{address.error};
        m_uri = address.uri();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        if (!db.isValid())
            throw Registro::missingDriver(m_uri, QStringLiteral("PostgreSQL"),
                                          QStringLiteral("libqt6sql6-psql"));
        Registro::setUp(db, address, std::chrono::seconds(30));
        if (!db.open())
            throw failure(Registro::Call::Open, db.lastError());
    }
    ~Session()
    {
        {
            // The inner block ends the handle's life before removeDatabase(), which needs the
            // connection to be out of use. The false keeps database() from opening a closed
            // connection again. The rollback's outcome is ignored, since this may run while an
            // exception is on its way.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (m_inTransaction)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would close and remove the same named connection a second time.
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The first value of the first row, or an invalid one for no rows.
    QVariant value(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        // BEGIN and the statements on roles cannot be prepared.
        if (values.isEmpty()) {
            if (!q.exec(statement))
                throw failure(Registro::Call::Step, q.lastError());
            return q.next() ? q.value(0) : QVariant();
        }
        if (!q.prepare(statement))
            throw failure(Registro::Call::Prepare, q.lastError());
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), values[i]);
        if (!q.exec())
            throw failure(Registro::Call::Step, q.lastError());
        return q.next() ? q.value(0) : QVariant();
    }
    // A statement on names: the server quotes them, with format('%I').
    void runOn(const QString &format, const QVariantList &values)
    {
        // Two trips to the server: the first returns the finished statement as text, the second
        // runs it. For the role aula_pc-01, 'DROP ROLE %I' comes back as DROP ROLE "aula_pc-01".
        // The format itself is pasted into the SELECT as SQL, so it must be fixed text, with names
        // passed in values.
        run(value(QStringLiteral("SELECT format(") + format + QLatin1Char(')'), values).toString());
    }
    void run(const QString &statement) { value(statement); }
    void begin()
    {
        run(QStringLiteral("BEGIN"));
        // Set once BEGIN has worked, and cleared once COMMIT has, so a statement that throws in
        // between leaves the rollback to the destructor.
        m_inTransaction = true;
    }
    void commit()
    {
        run(QStringLiteral("COMMIT"));
        m_inTransaction = false;
    }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    Failure failure(Registro::Call call, const QSqlError &error) const
    {
        return Registro::failureForServer(call, error.nativeErrorCode(), error.databaseText(),
                                          m_uri);
    }

    QString m_name;
    QString m_uri;
    bool m_inTransaction = false;
};

QString role(const QString &name)
{
    // Turns a missing role name into a refusal, which add() and remove() meet before they connect.
    const std::optional<QString> r = roleName(name);
    if (!r)
        throw Refused{QStringLiteral("il nome del computer \"%1\" non va: da 1 a 40 lettere, "
                                     "cifre, _ o -, a cominciare da una lettera o una cifra")
                          .arg(name)};
    return *r;
}

enum class Found { None, Computer, Other };

// Whether `role` is there, and as one of ours: a plain login with the
// classroom's rights. Any other role of that name is never touched.
Found find(Session &s, const QString &role)
{
    // No row means no such role; otherwise the value says whether it has none of the listed powers
    // and is a direct member of the classroom's role. The right to log in is not tested, so a role
    // that remove() left at NOLOGIN is still recognised.
    const QVariant ours =
        s.value(QStringLiteral("SELECT NOT (r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR "
                               "r.rolreplication OR r.rolbypassrls) AND EXISTS (SELECT FROM "
                               "pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles g ON g.oid = "
                               "m.roleid WHERE m.member = r.oid AND g.rolname = ?) "
                               "FROM pg_catalog.pg_roles r WHERE r.rolname = ?"),
                {ClassroomRights, role});
    if (!ours.isValid())
        return Found::None;
    return ours.toBool() ? Found::Computer : Found::Other;
}

Refused notOurs(const QString &role)
{
    // Both callers throw this before their first change, which is what makes the message true.
    return Refused{QStringLiteral("il ruolo %1 esiste già e non è un computer della classe: "
                                  "nulla è stato toccato")
                       .arg(role)};
}
} // namespace

std::optional<QString> roleName(const QString &name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]{0,39}$"));
    if (!valid.match(name).hasMatch())
        return std::nullopt;
    // "PC-01" gives "aula_pc-01", and so does "pc-01": names differing only in case share one
    // role. Forty characters and the prefix make 45, within PostgreSQL's usual 63-byte limit, so
    // the name is not cut short.
    return QStringLiteral("aula_") + name.toLower();
}

Added add(const QString &uri, const QString &name, int connectionLimit)
{
    Added added;
    added.role = role(name);
    Session s(uri);
    if (!s.value(QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?"),
                 {ClassroomRights})
             .isValid())
        throw Refused{QStringLiteral("manca il ruolo registro_aula: eseguite prima "
                                     "register/server-roles.sql")};
    // PostgreSQL can roll back statements on roles, so a failure further down leaves neither a
    // half-made role nor an existing one with half its settings.
    s.begin();
    const Found found = find(s, added.role);
    if (found == Found::Other)
        throw notOurs(added.role);
    added.existed = found == Found::Computer;
    if (!added.existed)
        s.runOn(QStringLiteral("'CREATE ROLE %I LOGIN IN ROLE registro_aula', ?::text"),
                {added.role});
    // Run for new and existing roles alike, so both end with the same attributes. The limit is
    // cast to integer because %s inserts it without quotes.
    s.runOn(QStringLiteral("'ALTER ROLE %I LOGIN INHERIT NOSUPERUSER NOCREATEDB NOCREATEROLE "
                           "NOREPLICATION NOBYPASSRLS CONNECTION LIMIT %s', ?::text, ?::integer"),
            {added.role, connectionLimit});
    // Whatever a student set on the login, in any database, goes.
    s.runOn(QStringLiteral("'ALTER ROLE %I RESET ALL', ?::text"), {added.role});
    // The RESET ALL above does not reach settings tied to one database. value() returns a single
    // name, so each pass clears one database and asks again until no row is left.
    while (true) {
        const QVariant database =
            s.value(QStringLiteral("SELECT d.datname FROM pg_catalog.pg_db_role_setting s JOIN "
                                   "pg_catalog.pg_database d ON d.oid = s.setdatabase JOIN "
                                   "pg_catalog.pg_roles r ON r.oid = s.setrole WHERE r.rolname = ? "
                                   "LIMIT 1"),
                    {added.role});
        if (!database.isValid())
            break;
        s.runOn(QStringLiteral("'ALTER ROLE %I IN DATABASE %I RESET ALL', ?::text, ?::text"),
                {added.role, database});
    }
    // What the program sets at every connection, for the sessions it does
    // not open: a forgotten transaction lets go of its row.
    for (const char *setting : {"lock_timeout = ''30s''", "statement_timeout = ''60s''",
                                "idle_in_transaction_session_timeout = ''60s''"})
        s.runOn(QStringLiteral("'ALTER ROLE %I SET ") + QLatin1String(setting) +
                    QStringLiteral("', ?::text"),
                {added.role});
    // Without it a computer sees no other's statements anyway, but its own
    // sessions' could show another student's answers left in them.
    added.activityHidden =
        s.value(QStringLiteral("SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = "
                               "current_user"))
            .toBool();
    // Left out for other roles, because a refused statement would throw and undo the whole add().
    if (added.activityHidden)
        s.runOn(QStringLiteral("'ALTER ROLE %I SET track_activities = off', ?::text"),
                {added.role});
    // %L quotes the text as a literal. The comment keeps the name as typed, where the role has it
    // in lower case.
    s.runOn(QStringLiteral("'COMMENT ON ROLE %I IS %L', ?::text, ?::text"),
            {added.role, QStringLiteral("computer %1 della classe").arg(name)});
    s.commit();
    return added;
}

Removed remove(const QString &uri, const QString &name)
{
    Removed removed;
    removed.role = role(name);
    // No begin() follows: NOLOGIN must be committed before the sessions are ended, or a computer
    // could connect again in between. If a later step throws, the role stays, unable to log in.
    Session s(uri);
    switch (find(s, removed.role)) {
    case Found::None:
        throw Refused{QStringLiteral("il computer %1 non ha un ruolo sul server (%2)")
                          .arg(name, removed.role)};
    case Found::Other:
        throw notOurs(removed.role);
    case Found::Computer:
        break;
    }
    // First no new session, then the open ones ended, then the role gone.
    s.runOn(QStringLiteral("'ALTER ROLE %I NOLOGIN', ?::text"), {removed.role});
    // Each session gets up to 5000 milliseconds to end, and the filter counts those for which the
    // server reports success.
    removed.sessionsEnded =
        s.value(QStringLiteral("SELECT count(*) FILTER (WHERE pg_terminate_backend(pid, 5000)) "
                               "FROM pg_catalog.pg_stat_activity WHERE usename = ?"),
                {removed.role})
            .toInt();
    s.runOn(QStringLiteral("'DROP ROLE %I', ?::text"), {removed.role});
    return removed;
}

} // namespace Computers
