/*
 * Gives a test its own register files and environment, and lets the same test run against a file
 * or a PostgreSQL database. The constructor points environment variables and settings into the
 * fixture's temporary folder, and the destructor undoes the per-fixture ones. makePrimary() picks
 * the engine, and the later calls on the primary branch on that choice, so it comes before them.
 * The server is shared by the fixtures of the process and must be started before a primary is made
 * on it.
 */
#include "tests/register/registerfixture.h"

#include "register/location.h"
#include "register/make.h"
#include "tests/register/pgserver.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {
// Settings live in a folder of this test run, for its child processes too.
// QSettings reads the variable once, so it is set before the first use.
void isolateSettings()
{
    static QTemporaryDir config;
    static const bool set = qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    Q_UNUSED(set);
}

// The user's data folder, where a computer keeps the results it could not
// store: one of each fixture's own, and between fixtures one of the run's.
void isolateData(const QString &folder = {})
{
    // Made on the first call even when a folder is given, and kept until the process ends.
    static QTemporaryDir between;
    qputenv("XDG_DATA_HOME", (folder.isEmpty() ? between.path() : folder).toLocal8Bit());
}

template <class F> void withDatabase(const QString &file, F f)
{
    static int counter = 0;
    // A fresh name each time (fixture-1, fixture-2), since addDatabase() replaces a connection
    // whose name is already in use.
    const QString name = QStringLiteral("fixture-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        f(db);
        db.close();
    }
    // The inner block has destroyed the handle by now; Qt warns of a connection still in use if
    // one is alive here.
    QSqlDatabase::removeDatabase(name);
}
} // namespace

RegisterFixture::RegisterFixture()
{
    isolateSettings();
    isolateData(QDir(m_dir.path()).filePath(QStringLiteral("data")));
    // primaryFile() and fallbackFile() spell out "mnt", and primaryFile() also the host "aula3",
    // so these values change together.
    qputenv("REGISTRO_MOUNT_ROOT",
            QDir(m_dir.path()).filePath(QStringLiteral("mnt")).toLocal8Bit());
    Registro::setServerHost(QStringLiteral("aula3"));
    Registro::setServerUri({});
}

RegisterFixture::~RegisterFixture()
{
    qunsetenv("REGISTRO_MOUNT_ROOT");
    // m_dir is deleted after this body, so the variable must stop naming a folder inside it.
    isolateData();
    Registro::setServerUri({});
}

namespace {
std::unique_ptr<PgServer> &theServer()
{
    static std::unique_ptr<PgServer> server;
    return server;
}
} // namespace

void RegisterFixture::bothEngines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void RegisterFixture::startServer()
{
    // Stored before it starts, so that error() can still be read on failure; server() is then not
    // null.
    theServer() = std::make_unique<PgServer>();
    QVERIFY2(theServer()->start(), qPrintable(theServer()->error()));
}

void RegisterFixture::stopServer()
{
    theServer().reset();
}

PgServer *RegisterFixture::server()
{
    return theServer().get();
}

void RegisterFixture::makePrimary(Engine engine, bool demo)
{
    m_engine = engine;
    if (engine == Engine::File) {
        make(primaryFile(), demo);
        return;
    }
    // The macro returns from here on failure, so the null pointer is not used below.
    QVERIFY2(server(), "no PostgreSQL server for this test");
    m_database = server()->createRegister(demo);
    QVERIFY2(!m_database.isEmpty(), qPrintable(server()->error()));
    QVERIFY(Registro::setServerUri(server()->classroomUri(m_database)));
}

QString RegisterFixture::primary()
{
    return Registro::provider() + Registro::primaryDataSource();
}

QString RegisterFixture::teachersPrimary() const
{
    if (m_engine == Engine::File)
        return primary();
    // Logs in as "prof", while the setting made by makePrimary() holds the classroom's URI.
    return Registro::provider() + QStringLiteral("Data Source=") +
           server()->socketUri(QStringLiteral("prof"), m_database);
}

void RegisterFixture::execPrimary(const QStringList &statements) const
{
    if (m_engine == Engine::File) {
        exec(primaryFile(), statements);
        return;
    }
    const QString error = server()->exec(m_database, statements);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QVariantList RegisterFixture::columnPrimary(const QString &query) const
{
    if (m_engine == Engine::File)
        return column(primaryFile(), query);
    const QVariantList values = server()->column(m_database, query);
    // QVERIFY2 expands to a plain return, which a function with a result cannot contain; the
    // lambda takes it, and the values are returned even after a failure.
    [&] { QVERIFY2(server()->error().isEmpty(), qPrintable(server()->error())); }();
    return values;
}

QString RegisterFixture::primaryFile() const
{
    return m_dir.path() +
           QStringLiteral("/mnt/aula3/dati verifiche/RegistroElettronicoMorvento.mdb");
}

QString RegisterFixture::fallbackFile() const
{
    return m_dir.path() + QStringLiteral("/mnt/f/RegistroElettronicoMorvento.mdb");
}

void RegisterFixture::make(const QString &file, bool demo)
{
    const QString error = RegistroNuovo::create(file, demo);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void RegisterFixture::exec(const QString &file, const QStringList &statements)
{
    withDatabase(file, [&](QSqlDatabase &db) {
        for (const QString &s : statements) {
            QSqlQuery q(db);
            // Leaves only the lambda: the remaining statements are skipped, and withDatabase()
            // still closes and removes the connection.
            QVERIFY2(q.exec(s), qPrintable(s + QStringLiteral(": ") + q.lastError().text()));
        }
    });
}

QVariantList RegisterFixture::column(const QString &file, const QString &query)
{
    QVariantList values;
    withDatabase(file, [&](QSqlDatabase &db) {
        // Local to the lambda, so the query is gone before the connection closes.
        QSqlQuery q(db);
        QVERIFY2(q.exec(query), qPrintable(q.lastError().text()));
        while (q.next())
            values << q.value(0);
    });
    return values;
}
