#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

class PgServer;

// Real register files for a test: a mount root of its own in a temporary
// folder, the file server's host name set to "aula3" in settings of its own,
// and the two places the program looks for the register. The primary can
// instead be a database of the executable's throwaway PostgreSQL server, named
// by the "postgres" setting.
class RegisterFixture
{
public:
    enum class Engine { File, Server };

    RegisterFixture();
    ~RegisterFixture();

    static Engine engineOf(bool server) { return server ? Engine::Server : Engine::File; }
    // A `_data` for a case that runs on the register file and on the server:
    // the column "server".
    static void bothEngines();

    // The throwaway server of this test executable: started in initTestCase,
    // stopped in cleanupTestCase.
    static void startServer();
    static void stopServer();
    static PgServer *server();

    // The primary register on `engine`, with the demo class and tests or empty;
    // on the server, the setting points at a new database of it.
    void makePrimary(Engine engine, bool demo = true);
    Engine engine() const { return m_engine; }
    const QString &database() const { return m_database; }
    // The connection string of the primary, as the start-up checks open it.
    static QString primary();
    // The primary as the teachers open it: on the server as its owner, who
    // reads the results the classroom login may not.
    QString teachersPrimary() const;
    // As the teachers' tools: statements on the primary, or the first column
    // of every row of a query.
    void execPrimary(const QStringList &statements) const;
    QVariantList columnPrimary(const QString &query) const;

    QString root() const { return m_dir.path(); }
    // root/mnt/aula3/dati verifiche/RegistroElettronicoMorvento.mdb
    QString primaryFile() const;
    // root/mnt/f/RegistroElettronicoMorvento.mdb
    QString fallbackFile() const;

    // A register from the schema, with the demo class and tests or empty.
    static void make(const QString &file, bool demo = true);
    // Runs statements on a register straight through SQLite, as the teachers'
    // tools do.
    static void exec(const QString &file, const QStringList &statements);
    // The first column of every row of a query.
    static QVariantList column(const QString &file, const QString &query);

private:
    QTemporaryDir m_dir;
    Engine m_engine = Engine::File;
    QString m_database;
};
