#include "register/make.h"
#include "register/registro.h"
#include "register/server.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"
#include "tests/support/coretestmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Registro;
using Engine = RegisterFixture::Engine;

namespace {
// A day the server takes for a result's: within the last year, not ahead.
const QDate Day = QDate::currentDate().addDays(-2);

QString connectionTo(const QString &file)
{
    return provider() + QStringLiteral("Data Source=") + file;
}

// The code of the failure `f` throws, or 0 when it succeeds.
template <class F> quint32 codeOf(F f)
{
    try {
        f();
    } catch (const Failure &failure) {
        return failure.code();
    }
    return 0;
}

// Another computer writing: holds the register's write lock from `locked`
// until `release` is signalled.
class Writer
{
public:
    explicit Writer(const QString &file)
    {
        m_thread = std::thread([this, file] {
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
                db.setDatabaseName(file);
                db.open();
                QSqlQuery q(db);
                m_ok = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
                locked.release();
                release.acquire();
                q.exec(QStringLiteral("COMMIT"));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        });
        locked.acquire();
    }
    ~Writer()
    {
        if (m_thread.joinable()) {
            release.release();
            m_thread.join();
        }
    }
    bool ok() const { return m_ok; }
    void releaseAfter(int ms)
    {
        std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            release.release();
        }).detach();
    }
    QSemaphore locked;
    QSemaphore release;

private:
    std::thread m_thread;
    bool m_ok = false;
};

// Whether another connection can take the write lock at once.
bool canLock(const QString &file)
{
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.open();
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        q.exec(QStringLiteral("ROLLBACK"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return ok;
}
} // namespace

// A register that can be read but not written: the file and its folder
// write-protected, opened by a user without the right to write them (root
// writes anywhere, so the child drops to "nobody").
VUVA_CHILD(readOnly)
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 90;
    const QString file = qEnvironmentVariable("REGISTRO_FILE");
    Connection cn;
    cn.open(connectionTo(file));
    RowSet rs;
    int students = 0;
    for (rs.open(QStringLiteral("elencoALunni5°Attuale"), cn); !rs.eof(); rs.moveNext())
        ++students;
    const quint32 code = codeOf([&] {
        cn.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica) VALUES (?, ?)"),
                   {101, 312});
    });
    std::printf("READ %d\nINSERT %08x\n", students, code);
    return 0;
}

class TestRegistro : public QObject
{
    Q_OBJECT
private slots:
    // One server for the whole executable.
    void initTestCase() { RegisterFixture::startServer(); }
    void cleanupTestCase() { RegisterFixture::stopServer(); }
    void init() { setBusyTimeout(std::chrono::seconds(30)); }
    void cleanup() { QVERIFY(QSqlDatabase::connectionNames().isEmpty()); }

    void failureCodes_data();
    void failureCodes();
    void localPath_data();
    void localPath();
    void writtenPathProblem_data();
    void writtenPathProblem();
    void dataSources();

    void openFailures_data();
    void openFailures();
    void openSetsUpForAShare();
    void connectionLifecycle_data() { RegisterFixture::bothEngines(); }
    void connectionLifecycle();

    void rowSets_data() { RegisterFixture::bothEngines(); }
    void rowSets();
    void columnsWithoutRegardToCase_data() { RegisterFixture::bothEngines(); }
    void columnsWithoutRegardToCase();
    void queryFailures_data();
    void queryFailures();
    void valuesTravelAsParameters_data() { RegisterFixture::bothEngines(); }
    void valuesTravelAsParameters();
    void uniqueKey_data() { RegisterFixture::bothEngines(); }
    void uniqueKey();
    void conversions();

    void rowSetReadToTheEndLetsGo();
    void busyRegisterWaitedFor();
    void busyAfterTheTimeoutIsNotTheGeneralError();
    void readOnlyRegister();

    void registroCommand();

    void serverAddress_data();
    void serverAddress();
    void serverSetting();
    void serverOpenFailures_data();
    void serverOpenFailures();
    void classroomRole();
    void exactNamesOnTheServer();
    void serverFailureCodes_data();
    void serverFailureCodes();
    void serverGoneMidRun();
    void registroCommandOnAServer();
};

void TestRegistro::failureCodes_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("sqlite");
    QTest::addColumn<QString>("message");
    QTest::addColumn<quint32>("code");
    const int open = int(Call::Open), prepare = int(Call::Prepare), step = int(Call::Step);
    QTest::newRow("open: cannot open") << open << 14 << "" << ErroreGenerale;
    QTest::newRow("open: not a database") << open << 26 << "" << ErroreGenerale;
    QTest::newRow("open: no access") << open << 3 << "" << ErroreGenerale;
    QTest::newRow("open: busy") << open << 5 << "" << RegistroOccupato;
    QTest::newRow("step: not a database") << step << 26 << "" << ErroreGenerale;
    QTest::newRow("step: share gone") << step << 10 << "" << ErroreGenerale;
    QTest::newRow("step: unique key") << step << 2067 << "" << ErroreGenerale;
    QTest::newRow("step: primary key") << step << 1555 << "" << ErroreGenerale;
    QTest::newRow("step: not null") << step << 1299 << "" << ValoreRifiutato;
    QTest::newRow("step: read-only") << step << 8 << "" << SolaLettura;
    QTest::newRow("step: read-only, moved") << step << 1032 << "" << SolaLettura;
    QTest::newRow("step: journal not made") << step << 14 << "" << SolaLettura;
    QTest::newRow("step: busy") << step << 5 << "" << RegistroOccupato;
    QTest::newRow("step: busy snapshot") << step << 517 << "" << RegistroOccupato;
    QTest::newRow("step: locked") << step << 6 << "" << RegistroOccupato;
    QTest::newRow("step: mismatch") << step << 20 << "" << ValoreNonConvertibile;
    QTest::newRow("step: disk full") << step << 13 << "" << ErroreMotore;
    QTest::newRow("prepare: no table") << prepare << 1 << "no such table: X" << TabellaMancante;
    QTest::newRow("prepare: no column") << prepare << 1 << "no such column: Y" << ColonnaMancante;
    QTest::newRow("prepare: syntax")
        << prepare << 1 << "near \"SELEC\": syntax error" << ComandoRifiutato;
}

void TestRegistro::failureCodes()
{
    QFETCH(int, call);
    QFETCH(int, sqlite);
    QFETCH(QString, message);
    QFETCH(quint32, code);
    const Failure f = failureFor(Call(call), sqlite, message, QStringLiteral("/mnt/f/R.mdb"));
    QCOMPARE(f.code(), code);
    QVERIFY(!f.description().isEmpty());
    // Of all the general errors, only the key's refusal means "already stored".
    QCOMPARE(isKeyRefusal(f), Call(call) == Call::Step && (sqlite == 2067 || sqlite == 1555));
    QCOMPARE(ErroreGenerale, 0x80004005u);
}

void TestRegistro::localPath_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("local");
    QTest::newRow("share") << "/srv/reti"
                           << "//aula3/dati verifiche/R.mdb"
                           << "/srv/reti/aula3/dati verifiche/R.mdb";
    QTest::newRow("drive") << "/srv/reti"
                           << "F:/R.mdb"
                           << "/srv/reti/f/R.mdb";
    QTest::newRow("drive in lower case, deeper") << "/srv/reti"
                                                 << "g:/a/b.mdb"
                                                 << "/srv/reti/g/a/b.mdb";
    QTest::newRow("root unset") << ""
                                << "F:/R.mdb"
                                << "/mnt/f/R.mdb";
    QTest::newRow("root with a slash") << "/srv/reti/"
                                       << "//h/s/R.mdb"
                                       << "/srv/reti/h/s/R.mdb";
    QTest::newRow("backslashes") << "/m"
                                 << "\\\\h\\s\\R.mdb"
                                 << "/m/h/s/R.mdb";
    QTest::newRow("a local path") << "/m"
                                  << "/home/prof/R.mdb"
                                  << "/home/prof/R.mdb";
    QTest::newRow("a drive without its slash") << "/m"
                                               << "F:R.mdb"
                                               << "F:R.mdb";
    QTest::newRow("two letters before the colon") << "/m"
                                                  << "FF:/R.mdb"
                                                  << "FF:/R.mdb";
    QTest::newRow("a digit for a drive") << "/m"
                                         << "1:/R.mdb"
                                         << "1:/R.mdb";
}

void TestRegistro::localPath()
{
    QFETCH(QString, root);
    QFETCH(QString, written);
    QFETCH(QString, local);
    const QByteArray saved = qgetenv("REGISTRO_MOUNT_ROOT");
    if (root.isEmpty())
        qunsetenv("REGISTRO_MOUNT_ROOT");
    else
        qputenv("REGISTRO_MOUNT_ROOT", root.toLocal8Bit());
    const QString mapped = Registro::localPath(written);
    qputenv("REGISTRO_MOUNT_ROOT", saved);
    QCOMPARE(mapped, local);
}

void TestRegistro::writtenPathProblem_data()
{
    QTest::addColumn<QString>("host"); // the "server" setting
    QTest::addColumn<bool>("usable");
    QTest::newRow("a name") << "aula3" << true;
    QTest::newRow("the default") << "SERVER" << true;
    QTest::newRow("a full name") << "aula-server.scuola.it" << true;
    QTest::newRow("an underscore") << "srv_1" << true;
    QTest::newRow("an address") << "10.0.0.5" << true;
    QTest::newRow("the folder above") << ".." << false;
    QTest::newRow("this folder") << "." << false;
    QTest::newRow("out of the mount root") << "../../etc" << false;
    QTest::newRow("a path") << "/etc" << false;
    QTest::newRow("a host, then the way out") << "aula3/../.." << false;
    QTest::newRow("backslashes") << "aula3\\..\\.." << false;
    QTest::newRow("a space") << "aula 3" << false;
    QTest::newRow("a dot at the end") << "aula3." << false;
    QTest::newRow("a hyphen first") << "-aula3" << false;
    QTest::newRow("a port") << "aula3:445" << false;
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("two dots together") << "aula3..scuola" << false;
    QTest::newRow("a hyphen last") << "aula3-" << false;
    QTest::newRow("a hyphen last in a label") << "aula3-.scuola" << false;
    QTest::newRow("one character") << "a" << true;
    QTest::newRow("a newline at the end") << "aula3\n" << false;
    QTest::newRow("a letter past ASCII") << "aulà3" << false;
    QTest::newRow("253 characters") << (QString(63, u'a') + "." + QString(63, u'b') + "." +
                                        QString(63, u'c') + "." + QString(61, u'd'))
                                    << true;
    QTest::newRow("254 characters") << (QString(63, u'a') + "." + QString(63, u'b') + "." +
                                        QString(63, u'c') + "." + QString(62, u'd'))
                                    << false;
}

// The share's path is made from the setting: only a host name keeps it on a
// share under the mount root.
void TestRegistro::writtenPathProblem()
{
    QFETCH(QString, host);
    QFETCH(bool, usable);
    const QString written = QStringLiteral("//") + host + QStringLiteral("/dati verifiche/R.mdb");
    const QString problem = Registro::writtenPathProblem(written);
    QCOMPARE(problem.isEmpty(), usable);
    QCOMPARE(isHostName(host), usable);
    if (!usable)
        QVERIFY2(problem.contains(QStringLiteral("impostazione «server»")), qPrintable(problem));
    QVERIFY(Registro::writtenPathProblem(QStringLiteral("F:/RegistroElettronicoMorvento.mdb"))
                .isEmpty());
}

void TestRegistro::dataSources()
{
    RegisterFixture fx;
    QCOMPARE(primaryDataSource(),
             "Data Source=//aula3/dati verifiche/RegistroElettronicoMorvento.mdb");
    QCOMPARE(fallbackDataSource(), "Data Source=F:/RegistroElettronicoMorvento.mdb");
    QCOMPARE(dataSourcePath(provider() + primaryDataSource()),
             "//aula3/dati verifiche/RegistroElettronicoMorvento.mdb");
    QCOMPARE(Registro::localPath(dataSourcePath(primaryDataSource())), fx.primaryFile());
    QCOMPARE(Registro::localPath(dataSourcePath(fallbackDataSource())), fx.fallbackFile());
    setServerHost(QString());
    QCOMPARE(serverHost(), "SERVER");
    QCOMPARE(primaryDataSource(),
             "Data Source=//SERVER/dati verifiche/RegistroElettronicoMorvento.mdb");
}

void TestRegistro::openFailures_data()
{
    QTest::addColumn<QString>("content"); // "-" no file, "/" a folder
    QTest::addColumn<QString>("descriptionHas");
    QTest::newRow("missing") << "-"
                             << "Impossibile trovare il file";
    QTest::newRow("a folder") << "/"
                              << "Impossibile aprire il file";
    QTest::newRow("not a database") << "Standard Jet DB\nnot sqlite at all, just some bytes"
                                    << "non è un database del registro valido";
    QTest::newRow("empty file") << ""
                                << "non è un database del registro valido";
}

void TestRegistro::openFailures()
{
    QFETCH(QString, content);
    QFETCH(QString, descriptionHas);
    RegisterFixture fx;
    const QString file = fx.primaryFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (content == QLatin1String("/")) {
        QDir().mkpath(file);
    } else if (content != QLatin1String("-")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8().repeated(content.isEmpty() ? 0 : 200));
    }
    const QByteArray before = QFile::exists(file) && QFileInfo(file).isFile()
                                  ? [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }()
                                  : QByteArray();
    Connection cn;
    try {
        cn.open(connectionTo(file));
        QFAIL("opened");
    } catch (const Failure &f) {
        QCOMPARE(f.code(), ErroreGenerale);
        QVERIFY2(f.description().contains(descriptionHas), qPrintable(f.description()));
        QVERIFY2(f.description().contains(file), qPrintable(f.description()));
    }
    QVERIFY(!cn.isOpen());
    // Never made, never changed.
    if (content == QLatin1String("-"))
        QVERIFY(!QFile::exists(file));
    else if (QFileInfo(file).isFile()) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        QCOMPARE(f.readAll(), before);
    }
}

void TestRegistro::openSetsUpForAShare()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    setBusyTimeout(std::chrono::milliseconds(45000));
    Connection cn;
    cn.open(provider() + primaryDataSource(), {}, {});
    QCOMPARE(cn.file(), fx.primaryFile());
    const auto pragma = [&](const char *name, const char *column = nullptr) {
        RowSet rs;
        rs.open(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)), cn);
        return toText(rs.value(QLatin1String(column ? column : name)));
    };
    QCOMPARE(pragma("journal_mode"), "delete");
    QCOMPARE(pragma("synchronous"), "2"); // FULL
    QCOMPARE(pragma("locking_mode"), "normal");
    // SQLite itself waits a moment for a busy file; the layer waits the rest.
    QVERIFY(pragma("busy_timeout", "timeout").toInt() > 0);
}

// The cases below run on both engines: the register file and the server.
void TestRegistro::connectionLifecycle()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    Connection cn;
    cn.open(fx.primary());
    QVERIFY(cn.isOpen());
    QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
    // Opening an open connection fails, and not with the general error.
    QCOMPARE(codeOf([&] { cn.open(fx.primary()); }), ConnessioneAperta);
    RowSet rs;
    rs.open(QStringLiteral("Verifiche"), cn);
    QVERIFY(rs.isOpen());
    // Closing the connection releases the row sets on it.
    cn.close();
    QVERIFY(!rs.isOpen());
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    QCOMPARE(codeOf([&] { cn.execute(QStringLiteral("SELECT 1")); }), ConnessioneChiusa);
    {
        Connection scoped;
        scoped.open(fx.primary());
    }
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void TestRegistro::rowSets()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    Connection cn;
    cn.open(fx.primary());

    // A table by its name, the class list's exact name with its degree sign:
    // the rows in the register's order, the first current.
    RowSet rs;
    rs.open(QStringLiteral("elencoALunni5°Attuale"), cn);
    QStringList names;
    QList<qint32> ids;
    for (; !rs.eof(); rs.moveNext()) {
        names << toText(rs.value(QStringLiteral("NomeAlunno")));
        ids << toLong(rs.value(QStringLiteral("IdAlunno")));
    }
    QCOMPARE(names, RegistroNuovo::demoStudents());
    QCOMPARE(ids.first(), 101);
    QCOMPARE(codeOf([&] { rs.moveNext(); }), NessunaRigaCorrente);
    QCOMPARE(codeOf([&] { rs.value(QStringLiteral("NomeAlunno")); }), NessunaRigaCorrente);
    rs.moveFirst(); // runs the query again
    QVERIFY(!rs.eof());
    QCOMPARE(toText(rs.value(QStringLiteral("NomeAlunno"))), names.first());
    rs.close();

    // A query with a value; a null stays null.
    rs.open(QStringLiteral("SELECT * FROM Verifiche WHERE IdVerifica = ?"), cn,
            {QStringLiteral("314")});
    QVERIFY(!rs.eof());
    QVERIFY(rs.value(QStringLiteral("bloccato")).isNull());
    QVERIFY(!isYes(rs.value(QStringLiteral("bloccato"))));
    QCOMPARE(toText(rs.value(QStringLiteral("bloccato"))), "");
    QCOMPARE(toText(rs.value(QStringLiteral("pagina"))), "126");
    rs.moveNext();
    QVERIFY(rs.eof());
    rs.close();

    // A locked test reads as yes, an unlocked one as no.
    rs.open(QStringLiteral("SELECT * FROM Verifiche WHERE IdVerifica = ?"), cn, {313});
    QVERIFY(isYes(rs.value(QStringLiteral("BLOCCATO"))));
    rs.close();
    rs.open(QStringLiteral("SELECT * FROM Verifiche WHERE IdVerifica = ?"), cn, {312});
    QVERIFY(!isYes(rs.value(QStringLiteral("bloccato"))));
    rs.close();

    // No rows: the end at once.
    rs.open(QStringLiteral("SELECT * FROM Verifiche WHERE IdVerifica = ?"), cn, {999});
    QVERIFY(rs.eof());
}

void TestRegistro::columnsWithoutRegardToCase()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    Connection cn;
    cn.open(fx.primary());
    // The insert writes IdALunno and NumComputer, the query reads IdAlunno and numcomputer.
    cn.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, "
                              "NumComputer, Soluzione) VALUES (?, ?, ?, ?, ?, ?)"),
               {103, 312, Day, 57, QStringLiteral("SERVER"), QStringLiteral("§4§")});
    RowSet rs;
    rs.open(QStringLiteral("SELECT * FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?"), cn,
            {QStringLiteral("312"), QStringLiteral("103")});
    QVERIFY(!rs.eof());
    QCOMPARE(toText(rs.value(QStringLiteral("numcomputer"))), "SERVER");
    QCOMPARE(toText(rs.value(QStringLiteral("NUMCOMPUTER"))), "SERVER");
    QCOMPARE(toDate(rs.value(QStringLiteral("data"))), Day);
    QCOMPARE(codeOf([&] { rs.value(QStringLiteral("Nome")); }), ColonnaMancante);
    rs.close();
    // A table asked for by name, in any case; the whole row as the teachers
    // read it (on the server the classroom login reads no results).
    Connection teachers;
    teachers.open(fx.teachersPrimary());
    rs.open(QStringLiteral("VALUTAZIONI"), teachers);
    QCOMPARE(toText(rs.value(QStringLiteral("NumComputer"))), "SERVER");
    QCOMPARE(toLong(rs.value(QStringLiteral("idalunno"))), 103);
    QCOMPARE(toText(rs.value(QStringLiteral("SOLUZIONE"))), "§4§");
}

void TestRegistro::queryFailures_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("command");
    QTest::addColumn<quint32>("code");
    for (const bool server : {false, true}) {
        const QByteArray engine = server ? "server: " : "file: ";
        QTest::newRow(engine + "missing table") << server << "Compiti" << TabellaMancante;
        QTest::newRow(engine + "missing column")
            << server << "SELECT Voto FROM Valutazioni" << ColonnaMancante;
        QTest::newRow(engine + "refused statement")
            << server << "SELEC * FROM Verifiche" << ComandoRifiutato;
    }
}

void TestRegistro::queryFailures()
{
    QFETCH(bool, server);
    QFETCH(QString, command);
    QFETCH(quint32, code);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    Connection cn;
    cn.open(fx.primary());
    RowSet rs;
    QCOMPARE(codeOf([&] { rs.open(command, cn); }), code);
    QVERIFY(!rs.isOpen());
    // The connection is still usable after a refused command.
    rs.open(QStringLiteral("Verifiche"), cn);
    QVERIFY(!rs.eof());
}

void TestRegistro::valuesTravelAsParameters()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    Connection cn;
    cn.open(fx.primary());
    const auto count = [&](const QString &name) {
        RowSet rs;
        int n = 0;
        for (rs.open(QStringLiteral("SELECT * FROM \"elencoALunni5°Attuale\" WHERE NomeAlunno = ?"),
                     cn, {name});
             !rs.eof(); rs.moveNext())
            ++n;
        return n;
    };
    QCOMPARE(count(QStringLiteral("D'Angelo Chiara")), 1);
    QCOMPARE(count(QStringLiteral("Bianchi Niccolò")), 1);
    QCOMPARE(count(QStringLiteral("x' OR '1'='1")), 0);
    QCOMPARE(count(QStringLiteral("x\\' OR 1=1 --")), 0);
}

void TestRegistro::uniqueKey()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    Connection cn;
    cn.open(fx.primary());
    const QString insert = QStringLiteral(
        "INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, NumComputer, Soluzione) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    cn.execute(insert, {105, 312, Day, 57, QStringLiteral("3"), QStringLiteral("first")});
    try {
        cn.execute(insert,
                   {105, 312, Day.addDays(1), 90, QStringLiteral("4"), QStringLiteral("second")});
        QFAIL("second row stored");
    } catch (const Failure &f) {
        QCOMPARE(f.code(), ErroreGenerale);
        QVERIFY(isKeyRefusal(f));
    }
    // Another test of the same student is another pair.
    cn.execute(insert,
               {105, 314, Day.addDays(1), 90, QStringLiteral("4"), QStringLiteral("other")});
    cn.close();
    QCOMPARE(fx.columnPrimary("SELECT Punteggio || ' ' || NumComputer || ' ' || Soluzione || ' ' "
                              "|| Data FROM Valutazioni WHERE IdAlunno = 105 ORDER BY IdVerifica"),
             QVariantList({"57 3 first " + Day.toString(Qt::ISODate),
                           "90 4 other " + Day.addDays(1).toString(Qt::ISODate)}));
}

void TestRegistro::conversions()
{
    QCOMPARE(toLong(QVariant(qlonglong(42))), 42);
    QCOMPARE(toLong(QVariant(QStringLiteral(" 17 "))), 17);
    QCOMPARE(toLong(QVariant(2.5)), 2);
    QCOMPARE(codeOf([] { toLong(QVariant()); }), ValoreNonConvertibile);
    QCOMPARE(codeOf([] { toLong(QVariant(QStringLiteral("dodici"))); }), ValoreNonConvertibile);
    QCOMPARE(codeOf([] { toLong(QVariant(3e9)); }), ValoreNonConvertibile);
    QVERIFY(isYes(QVariant(qlonglong(-1))));
    QVERIFY(isYes(QVariant(qlonglong(1))));
    QVERIFY(!isYes(QVariant(qlonglong(0))));
    QVERIFY(!isYes(QVariant()));
    QVERIFY(isYes(QVariant(QStringLiteral("True"))));
    QVERIFY(!isYes(QVariant(QStringLiteral("0"))));
    QCOMPARE(toText(QVariant(120.0)), "120");
    QCOMPARE(toText(QVariant()), "");
    QCOMPARE(toDate(QVariant()), QDate());
    QCOMPARE(codeOf([] { toDate(QVariant(QStringLiteral("ieri"))); }), ValoreNonConvertibile);
}

// A half-read row set holds the register's read lock; read to its end it lets
// go at once, before it is closed.
void TestRegistro::rowSetReadToTheEndLetsGo()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    Connection cn;
    cn.open(connectionTo(fx.primaryFile()));
    RowSet rs;
    rs.open(QStringLiteral("elencoALunni5°Attuale"), cn);
    rs.moveNext();
    QVERIFY(!canLock(fx.primaryFile()));
    while (!rs.eof())
        rs.moveNext();
    QVERIFY(rs.isOpen());
    QVERIFY(canLock(fx.primaryFile()));
}

void TestRegistro::busyRegisterWaitedFor()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    Connection cn;
    cn.open(connectionTo(fx.primaryFile()));
    Writer other(fx.primaryFile());
    QVERIFY(other.ok());
    QElapsedTimer waited;
    waited.start();
    other.releaseAfter(600);
    cn.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica) VALUES (?, ?)"),
               {101, 312});
    QVERIFY2(waited.elapsed() >= 500, "the insert did not wait for the other computer");
    RowSet rs;
    rs.open(QStringLiteral("SELECT count(*) AS n FROM Valutazioni"), cn);
    QCOMPARE(toLong(rs.value(QStringLiteral("n"))), 1);
}

void TestRegistro::busyAfterTheTimeoutIsNotTheGeneralError()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    setBusyTimeout(std::chrono::milliseconds(200));
    Connection cn;
    cn.open(connectionTo(fx.primaryFile()));
    Writer other(fx.primaryFile());
    QVERIFY(other.ok());
    QCOMPARE(codeOf([&] {
                 cn.execute(
                     QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica) VALUES (?, ?)"),
                     {101, 312});
             }),
             RegistroOccupato);
    RowSet rs;
    QCOMPARE(codeOf([&] { rs.open(QStringLiteral("Verifiche"), cn); }), RegistroOccupato);
    // Opening a connection while it is busy is not the general error either.
    Connection second;
    QCOMPARE(codeOf([&] { second.open(connectionTo(fx.primaryFile())); }), RegistroOccupato);
}

void TestRegistro::readOnlyRegister()
{
    RegisterFixture fx;
    fx.make(fx.fallbackFile());
    const QString file = fx.fallbackFile();
    // Every folder up to the file can be entered; the file and its folder not written.
    for (QString dir = QFileInfo(file).absolutePath(); dir != QDir::tempPath() && dir.size() > 1;
         dir = QFileInfo(dir).absolutePath())
        ::chmod(QFile::encodeName(dir).constData(), 0755);
    ::chmod(QFile::encodeName(file).constData(), 0444);
    ::chmod(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), 0555);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("REGISTRO_FILE"), file);
    const Child::Result r = Child::start(QStringLiteral("readOnly"), env, QDir::tempPath());
    ::chmod(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), 0755);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY2(r.out.contains("READ 20\n"), r.out.constData());
    QVERIFY2(
        r.out.contains(
            QStringLiteral("INSERT %1\n").arg(SolaLettura, 8, 16, QLatin1Char('0')).toLatin1()),
        r.out.constData());
    QCOMPARE(fx.column(file, "SELECT count(*) FROM Valutazioni"), QVariantList{0});
}

void TestRegistro::registroCommand()
{
    RegisterFixture fx;
    const auto registro = [](const QStringList &args, QByteArray *out = nullptr) {
        QProcess p;
        p.start(QStringLiteral(REGISTRO_EXE), args);
        p.waitForFinished();
        if (out)
            *out = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    };
    const QString file = fx.root() + QStringLiteral("/nuovo/dati verifiche/R.mdb");
    // No folder is made: a mistyped path is told, not created.
    QCOMPARE(registro({QStringLiteral("create"), file, QStringLiteral("--demo")}), 1);
    QVERIFY(!QFileInfo::exists(fx.root() + QStringLiteral("/nuovo")));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QCOMPARE(registro({QStringLiteral("create"), file, QStringLiteral("--demo")}), 0);
    QCOMPARE(fx.column(file, "SELECT count(*) FROM \"elencoALunni5°Attuale\""), QVariantList{20});
    QCOMPARE(fx.column(file, "SELECT IdVerifica || ':' || ifnull(bloccato, 'null') FROM Verifiche"),
             QVariantList({"312:0", "313:1", "314:null"}));
    // An existing register is never overwritten.
    fx.exec(file, {"DELETE FROM Verifiche WHERE IdVerifica = 313"});
    QCOMPARE(registro({QStringLiteral("create"), file}), 1);
    QCOMPARE(fx.column(file, "SELECT count(*) FROM Verifiche"), QVariantList{2});
    // Without --demo the tables are empty.
    const QString empty = fx.root() + QStringLiteral("/vuoto.mdb");
    QCOMPARE(registro({QStringLiteral("create"), empty}), 0);
    QCOMPARE(fx.column(empty, "SELECT count(*) FROM Verifiche"), QVariantList{0});

    QByteArray out;
    QCOMPARE(registro({QStringLiteral("--help")}, &out), 0);
    QVERIFY(out.contains("create FILE|URI [--demo]"));
    QCOMPARE(registro({QStringLiteral("cancella")}, &out), 2);
    QCOMPARE(registro({QStringLiteral("create")}, &out), 2);
}

// --- The register on a server only

void TestRegistro::serverAddress_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("uri"); // "" when it cannot be used
    QTest::addColumn<bool>("passwordDropped");
    QTest::newRow("plain") << "postgresql://aula@srv:5433/registro?sslmode=verify-full"
                           << "postgresql://aula@srv:5433/registro?sslmode=verify-full" << false;
    QTest::newRow("short scheme, no port or user") << "postgres://srv/registro"
                                                   << "postgresql://srv/registro" << false;
    QTest::newRow("password in the user part") << "postgresql://aula:s3gr3t0@srv/registro"
                                               << "postgresql://aula@srv/registro" << true;
    QTest::newRow("password with @ and /")
        << "postgresql://aula:a@b/c@srv/registro?sslmode=require"
        << "postgresql://aula@srv/registro?sslmode=require" << true;
    QTest::newRow("password as a parameter")
        << "postgresql://srv/registro?user=aula&password=s3gr3t0&sslmode=require"
        << "postgresql://aula@srv/registro?sslmode=require" << true;
    QTest::newRow("certificate's key password")
        << "postgresql://srv/r?sslcert=/etc/aula.crt&sslpassword=x"
        << "postgresql://srv/r?sslcert=%2Fetc%2Faula.crt" << true;
    QTest::newRow("IPv6 and encoded names")
        << "postgresql://aula%20tre@[::1]:5432/reg%C3%ACstro"
        << "postgresql://aula%20tre@[::1]:5432/reg%C3%ACstro" << false;
    QTest::newRow("bad port") << "postgresql://aula:pw@srv:99999/r"
                              << "" << false;
    QTest::newRow("two servers") << "postgresql://a,b/r"
                                 << "" << false;
    QTest::newRow("unknown parameter") << "postgresql://srv/r?sslmod=require"
                                       << "" << false;
    QTest::newRow("semicolon in a value") << "postgresql://srv/r?application_name=a%3Bhost%3Dx"
                                          << "" << false;
    QTest::newRow("not a URI") << "host=srv dbname=r password=x"
                               << "" << false;
}

// A URI never keeps a password, and one that cannot be used says why without
// quoting it.
void TestRegistro::serverAddress()
{
    QFETCH(QString, written);
    QFETCH(QString, uri);
    QFETCH(bool, passwordDropped);
    const ServerAddress a = parseServerUri(written);
    QCOMPARE(a.isValid(), !uri.isEmpty());
    if (!uri.isEmpty()) {
        QCOMPARE(a.uri(), uri);
        QCOMPARE(a.passwordDropped, passwordDropped);
        QCOMPARE(parseServerUri(a.uri()).uri(), uri);
    } else {
        QVERIFY(isServerUri(a.uri()));
        QVERIFY(!a.uri().contains(QLatin1String("pw")));
        QCOMPARE(parseServerUri(a.uri()).error, a.error);
        QVERIFY(!a.error.contains(QLatin1String("password=x")));
    }
    QVERIFY(!a.uri().contains(QLatin1String("s3gr3t0")));
}

// The setting takes the place of the file on the share, keeps the fallback
// file as it is, and a password written in it is neither shown nor used: the
// password file gives the right one.
void TestRegistro::serverSetting()
{
    RegisterFixture fx;
    fx.makePrimary(Engine::Server);
    const QString uri = RegisterFixture::server()->classroomUri(fx.database());
    QCOMPARE(primaryDataSource(), QStringLiteral("Data Source=") + uri);
    QCOMPARE(fallbackDataSource(), "Data Source=F:/RegistroElettronicoMorvento.mdb");
    QSettings(QStringLiteral("VuvaDuruzozaziv"), QStringLiteral("VuvaDuruzozaziv"))
        .setValue(QStringLiteral("postgres"),
                  QString(uri).replace(QStringLiteral("aula@"), QStringLiteral("aula:sbagliata@")));
    QCOMPARE(primaryDataSource(), QStringLiteral("Data Source=") + uri);
    Connection cn;
    cn.open(fx.primary());
    QCOMPARE(cn.file(), uri);
    // The administrator is told, without the password being shown.
    QProcess p;
    p.start(QStringLiteral(REGISTRO_EXE), {QStringLiteral("path")});
    p.waitForFinished();
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), uri + QLatin1Char('\n'));
    const QString warning = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(warning.contains(QLatin1String("password")) &&
                 !warning.contains(QLatin1String("sbagliata")),
             qPrintable(warning));
    // Stored again through the layer, the password is gone from the file too.
    QVERIFY(setServerUri(
        QString(uri).replace(QStringLiteral("aula@"), QStringLiteral("aula:sbagliata@"))));
    QCOMPARE(QSettings(QStringLiteral("VuvaDuruzozaziv"), QStringLiteral("VuvaDuruzozaziv"))
                 .value(QStringLiteral("postgres"))
                 .toString(),
             uri);
    QVERIFY(!setServerUri(QStringLiteral("postgresql://srv:0/r")));
    // Without the setting the register is the file on the share again.
    QVERIFY(setServerUri({}));
    QCOMPARE(primaryDataSource(),
             "Data Source=//aula3/dati verifiche/RegistroElettronicoMorvento.mdb");
}

void TestRegistro::serverOpenFailures_data()
{
    QTest::addColumn<QString>("uri"); // %1 the server's port, %2 a port without a server
    QTest::addColumn<QString>("descriptionHas");
    QTest::newRow("nothing listening") << "postgresql://aula@127.0.0.1:%2/registro1?sslmode=disable"
                                       << "postgresql://aula@127.0.0.1:%2/registro1";
    QTest::newRow("no such database") << "postgresql://aula@127.0.0.1:%1/nessuno?sslmode=disable"
                                      << "nessuno";
    QTest::newRow("user not in the password file")
        << "postgresql://prof:segreto@127.0.0.1:%1/registro1?sslmode=disable"
        << "prof";
    QTest::newRow("TLS required, server without")
        << "postgresql://aula@127.0.0.1:%1/registro1?sslmode=require"
        << "SSL";
    QTest::newRow("no such host") << "postgresql://aula@host.invalid/registro1"
                                  << "host.invalid";
    QTest::newRow("unusable address") << "postgresql://aula:segreto@127.0.0.1:0/registro1"
                                      << "porta";
}

// Every way of not reaching the server is the general error, as a file that
// cannot be opened is; the description never holds a password.
void TestRegistro::serverOpenFailures()
{
    QFETCH(QString, uri);
    QFETCH(QString, descriptionHas);
    RegisterFixture fx;
    const QString port = QString::number(RegisterFixture::server()->port());
    const QString nobody = QString::number(PgServer::freePort());
    const auto filled = [&](QString text) {
        return text.replace(QLatin1String("%1"), port).replace(QLatin1String("%2"), nobody);
    };
    const QString written = filled(uri);
    Connection cn;
    try {
        cn.open(provider() + QStringLiteral("Data Source=") + written);
        QFAIL("opened");
    } catch (const Failure &f) {
        QCOMPARE(f.code(), ErroreGenerale);
        QVERIFY(!isKeyRefusal(f));
        QVERIFY2(f.description().contains(filled(descriptionHas)), qPrintable(f.description()));
        QVERIFY2(!f.description().contains(QLatin1String("segreto")), qPrintable(f.description()));
    }
    QVERIFY(!cn.isOpen());
}

// The classroom's role adds a result, and changes or removes nothing.
void TestRegistro::classroomRole()
{
    RegisterFixture fx;
    fx.makePrimary(Engine::Server);
    Connection cn;
    cn.open(fx.primary());
    cn.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, "
                              "NumComputer, Soluzione) VALUES (?, ?, ?, ?, ?, ?)"),
               {104, 312, Day, 40, QStringLiteral("7"), QStringLiteral("§1§")});
    const QString refused[] = {
        QStringLiteral("UPDATE Valutazioni SET Punteggio = 100 WHERE IdAlunno = 104"),
        QStringLiteral("DELETE FROM Valutazioni WHERE IdAlunno = 104"),
        QStringLiteral("UPDATE Verifiche SET bloccato = FALSE"),
        QStringLiteral("DELETE FROM \"elencoALunni5°Attuale\""),
        QStringLiteral("INSERT INTO Verifiche (IdVerifica, nome) VALUES (999, 'mia')"),
    };
    for (const QString &statement : refused) {
        try {
            cn.execute(statement);
            QFAIL(qPrintable(QStringLiteral("allowed: ") + statement));
        } catch (const Failure &f) {
            QVERIFY2(f.code() == SolaLettura,
                     qPrintable(statement + QLatin1String(": ") + f.description()));
        }
    }
    cn.close();
    QCOMPARE(fx.columnPrimary("SELECT Punteggio FROM Valutazioni"), QVariantList{40});
    // What the layer cannot even send (it prepares every statement) is denied
    // too: emptying a table, changing its design, making new tables.
    QCOMPARE(fx.columnPrimary(
                 "SELECT bool_or(has_table_privilege('aula', t, p)) FROM unnest(ARRAY["
                 "'valutazioni', 'verifiche', '\"elencoALunni5°Attuale\"']) t, unnest(ARRAY["
                 "'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER']) p"),
             QVariantList{false});
    QCOMPARE(fx.columnPrimary("SELECT has_schema_privilege('aula', 'public', 'CREATE') OR "
                              "has_table_privilege('aula', 'verifiche', 'INSERT')"),
             QVariantList{false});
    QCOMPARE(fx.columnPrimary("SELECT count(*) FROM \"elencoALunni5°Attuale\""), QVariantList{20});
}

// The class list keeps its exact name beside a name that differs only in case.
void TestRegistro::exactNamesOnTheServer()
{
    RegisterFixture fx;
    fx.makePrimary(Engine::Server);
    fx.execPrimary({"CREATE TABLE \"ELENCOALUNNI5°ATTUALE\" (IdAlunno INTEGER, NomeAlunno TEXT)",
                    "INSERT INTO \"ELENCOALUNNI5°ATTUALE\" VALUES (1, 'Altra Classe')",
                    "GRANT SELECT ON \"ELENCOALUNNI5°ATTUALE\" TO registro_aula"});
    Connection cn;
    cn.open(fx.primary());
    RowSet rs;
    rs.open(QStringLiteral("elencoALunni5°Attuale"), cn);
    QCOMPARE(toText(rs.value(QStringLiteral("NomeAlunno"))), "Rossi Giulia");
    rs.close();
    rs.open(QStringLiteral("ELENCOALUNNI5°ATTUALE"), cn);
    QCOMPARE(toText(rs.value(QStringLiteral("NomeAlunno"))), "Altra Classe");
    rs.close();
    // A name that matches none in any case is a missing table.
    QCOMPARE(codeOf([&] { rs.open(QStringLiteral("elencoALunni4°Attuale"), cn); }),
             TabellaMancante);
}

void TestRegistro::serverFailureCodes_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<QString>("message");
    QTest::addColumn<quint32>("code");
    const int open = int(Call::Open), prepare = int(Call::Prepare), step = int(Call::Step);
    QTest::newRow("open: refused") << open << ""
                                   << "Connection refused" << ErroreGenerale;
    QTest::newRow("open: password") << open << ""
                                    << "FATAL: password authentication failed" << ErroreGenerale;
    QTest::newRow("open: shutting down")
        << open << ""
        << "FATAL: the database system is shutting down" << ErroreGenerale;
    QTest::newRow("open: too many") << open << ""
                                    << "FATAL: sorry, too many clients already" << RegistroOccupato;
    QTest::newRow("open: troppi") << open << ""
                                  << "FATAL: spiacente, troppi client già connessi"
                                  << RegistroOccupato;
    QTest::newRow("open: starting") << open << ""
                                    << "the database system is starting up" << RegistroOccupato;
    QTest::newRow("step: unique key") << step << "23505"
                                      << "" << ErroreGenerale;
    QTest::newRow("step: not null") << step << "23502"
                                    << "" << ValoreRifiutato;
    QTest::newRow("step: check") << step << "23514"
                                 << "" << ValoreRifiutato;
    QTest::newRow("step: bad integer") << step << "22P02"
                                       << "" << ValoreNonConvertibile;
    QTest::newRow("step: out of range") << step << "22003"
                                        << "" << ValoreNonConvertibile;
    QTest::newRow("prepare: no table") << prepare << "42P01"
                                       << "" << TabellaMancante;
    QTest::newRow("prepare: no column") << prepare << "42703"
                                        << "" << ColonnaMancante;
    QTest::newRow("prepare: syntax") << prepare << "42601"
                                     << "" << ComandoRifiutato;
    QTest::newRow("step: no right") << step << "42501"
                                    << "" << SolaLettura;
    QTest::newRow("step: read-only server") << step << "25006"
                                            << "" << SolaLettura;
    QTest::newRow("step: lock timeout") << step << "55P03"
                                        << "" << RegistroOccupato;
    QTest::newRow("step: deadlock") << step << "40P01"
                                    << "" << RegistroOccupato;
    QTest::newRow("step: terminated") << step << "57P01"
                                      << "" << ConnessioneChiusa;
    QTest::newRow("step: link failure") << step << "08006"
                                        << "" << ConnessioneChiusa;
    QTest::newRow("step: connection gone")
        << step << ""
        << "server closed the connection unexpectedly" << ConnessioneChiusa;
    QTest::newRow("step: disk full") << step << "53100"
                                     << "" << ErroreMotore;
    QTest::newRow("step: internal") << step << "XX000"
                                    << "" << ErroreMotore;
}

void TestRegistro::serverFailureCodes()
{
    QFETCH(int, call);
    QFETCH(QString, sqlState);
    QFETCH(QString, message);
    QFETCH(quint32, code);
    const Failure f =
        failureForServer(Call(call), sqlState, message, QStringLiteral("postgresql://srv/r"));
    QCOMPARE(f.code(), code);
    QVERIFY(!f.description().isEmpty());
    QCOMPARE(isKeyRefusal(f), sqlState == QLatin1String("23505"));
}

// A server that goes away mid-run: the open connection reports it with its own
// code, not the general error (the register was reached, and nothing says the
// result is stored); a new connection to the stopped server is the general
// error, as at start-up; once it is back, a new connection works.
void TestRegistro::serverGoneMidRun()
{
    RegisterFixture fx;
    fx.makePrimary(Engine::Server);
    PgServer &pg = *RegisterFixture::server();
    Connection cn;
    cn.open(fx.primary());
    RowSet rs;
    rs.open(QStringLiteral("Verifiche"), cn);
    rs.close();
    QVERIFY2(pg.dropClassroomConnections().isEmpty(), qPrintable(pg.error()));
    QCOMPARE(codeOf([&] { rs.open(QStringLiteral("Verifiche"), cn); }), ConnessioneChiusa);
    QCOMPARE(codeOf([&] {
                 cn.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica) "
                                           "VALUES (?, ?)"),
                            {101, 312});
             }),
             ConnessioneChiusa);
    cn.close();

    QVERIFY2(pg.stop(), qPrintable(pg.error()));
    Connection again;
    QCOMPARE(codeOf([&] { again.open(fx.primary()); }), ErroreGenerale);
    QVERIFY2(pg.restart(), qPrintable(pg.error()));
    again.open(fx.primary());
    again.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, "
                                 "NumComputer, Soluzione) VALUES (?, ?, ?, ?, ?, ?)"),
                  {101, 312, Day, 57, QStringLiteral("3"), QStringLiteral("§4§")});
    again.close();
    QCOMPARE(fx.columnPrimary("SELECT count(*) FROM Valutazioni"), QVariantList{1});
}

// registro create makes the tables and the classroom's rights on a server, as
// the school's administrator does once.
void TestRegistro::registroCommandOnAServer()
{
    PgServer &pg = *RegisterFixture::server();
    QVERIFY2(pg.exec(QStringLiteral("postgres"), {"CREATE DATABASE scuola"}).isEmpty(),
             qPrintable(pg.error()));
    // A password in the URI is neither used nor shown.
    const QString uri = pg.adminUri(QStringLiteral("scuola"));
    QProcess p;
    p.start(QStringLiteral(REGISTRO_EXE),
            {QStringLiteral("create"),
             QString(uri).replace(QStringLiteral("@"), QStringLiteral(":segreto@")),
             QStringLiteral("--demo")});
    p.waitForFinished();
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QString shown = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QCOMPARE(
        shown,
        QStringLiteral("creato %1 con la classe dimostrativa\n").arg(parseServerUri(uri).uri()));
    QCOMPARE(pg.column(QStringLiteral("scuola"), "SELECT count(*) FROM \"elencoALunni5°Attuale\""),
             QVariantList{20});
    QCOMPARE(pg.column(QStringLiteral("scuola"),
                       "SELECT IdVerifica || ':' || coalesce(bloccato::text, 'null') "
                       "FROM Verifiche ORDER BY 1"),
             QVariantList({"312:false", "313:true", "314:null"}));
    Connection cn;
    cn.open(provider() + QStringLiteral("Data Source=") +
            pg.classroomUri(QStringLiteral("scuola")));
    QCOMPARE(codeOf([&] { cn.execute(QStringLiteral("DELETE FROM Verifiche")); }), SolaLettura);
}

VUVA_CORE_TEST_MAIN(TestRegistro)
#include "tst_registro.moc"
