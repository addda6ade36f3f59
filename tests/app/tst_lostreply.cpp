/*
 * Runs the storage of a result against a real PostgreSQL server and checks what the student is
 * told when the register already holds the row. In one case a proxy cuts the connection around the
 * storing call, and the retry finds the row of the first try. In the other the row was there
 * beforehand and nothing is cut. Both start from an equal row in the register, and only the lost
 * reply may turn the refusal into a success.
 */
#include "app/module1.h"
#include "core/clock.h"
#include "register/location.h"
#include "teacher/computers.h"
#include "tests/app/storagerun.h"
#include "tests/register/cuttingproxy.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
const QString Retry =
    QStringLiteral("non è possibile connettersi con il database del server, riprova?");
const QString Stored = QStringLiteral("MEMORIZZAZIONE DATI COMPLETATA");
const QString Refused =
    QStringLiteral("I DATI NON VERRANNO REGISTRATI PERCHE' AVEVI GIA' EFFETTUATO LA PROVA!");
} // namespace

// The server stores the row and its answer is lost on the way: the retry
// meets its own row and the student is told the truth.
class TestLostReply : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFixture::startServer(); }
    void cleanupTestCase()
    {
        Gui::freshRun();
        RegisterFixture::stopServer();
    }
    void init()
    {
        Gui::freshRun();
        // The day the server takes for today.
        Clock::setSource([] { return QDateTime(QDate::currentDate(), QTime(10, 15, 42)); });
        work = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(work->path());
    }
    // Steps out of the temporary folder, so that it is not the current one when the next init()
    // replaces and deletes it.
    void cleanup() { QDir::setCurrent(QCoreApplication::applicationDirPath()); }

    void toldWhatTheRegisterHolds_data();
    void toldWhatTheRegisterHolds();

private:
    std::unique_ptr<QTemporaryDir> work;
};

void TestLostReply::toldWhatTheRegisterHolds_data()
{
    QTest::addColumn<bool>("replyLost");
    QTest::addColumn<bool>("storedBefore"); // the same row, by a practice run earlier today
    QTest::addColumn<QString>("told");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("reply lost after the commit") << true << false << Stored << QStringList{Retry};
    // Only a lost reply makes the key's refusal worth a second look.
    QTest::newRow("a practice run with the same answers")
        << false << true << Refused << QStringList();
}

void TestLostReply::toldWhatTheRegisterHolds()
{
    QFETCH(bool, replyLost);
    QFETCH(bool, storedBefore);
    QFETCH(QString, told);
    QFETCH(QStringList, boxes);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    PgServer &pg = *RegisterFixture::server();
    // Roles belong to the whole server, not to one database, so each data row needs a computer
    // name of its own.
    static int computer = 0;
    const QString name = QStringLiteral("pc%1").arg(++computer);
    const QString role = Computers::add(pg.adminUri(fx.database()), name, 3).role;
    // The computer logs in with a password through the proxy.
    QVERIFY(pg.exec(fx.database(), {QStringLiteral("ALTER ROLE %1 PASSWORD 'pc'").arg(role)})
                .isEmpty());
    // Made in both cases, but the address leads through it only when the reply is to be lost.
    CuttingProxy proxy(pg.port(), "registra_valutazione");
    const int port = replyLost ? proxy.port() : pg.port();
    QFile pass(qEnvironmentVariable("PGPASSFILE"));
    // Appended, so entries already in the file stay. The line names the port, so it has to be the
    // port the computer connects to; the * stands for any database.
    QVERIFY(pass.open(QIODevice::Append));
    pass.write(QStringLiteral("127.0.0.1:%1:*:%2:pc\n").arg(port).arg(role).toUtf8());
    pass.close();
    // Encryption is off, so the proxy can recognise the call by its name in the traffic.
    const QString uri = QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable")
                            .arg(role)
                            .arg(port)
                            .arg(fx.database());
    QVERIFY(Registro::setServerUri(uri));

    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("103"));
    // Stores pupil 103's row as the computer's own role and through the same function the proxy is
    // told to watch for.
    if (storedBefore)
        QVERIFY2(pg.execAs(role, fx.database(),
                           {QStringLiteral("SELECT public.registra_valutazione(103, 312, "
                                           "current_date, 57, '7', '%1')")
                                .arg(Module1::StringaSoluzione)})
                     .isEmpty(),
                 qPrintable(pg.error()));
    // Answers the retry question. With nothing cut no box is expected and the answer goes unused.
    run.answer({MessageBox::Answer::Yes});

    Module1::registraRisultato();

    // Shows that the fault really happened, and only once. Without this the first case could pass
    // on an undisturbed run.
    QCOMPARE(proxy.cuts(), replyLost ? 1 : 0);
    QCOMPARE(run.texts(), boxes);
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), told);
    // One row in both cases: the retry neither doubles the result nor loses it.
    QCOMPARE(fx.columnPrimary("SELECT count(*) FROM Valutazioni WHERE IdAlunno = 103"),
             QVariantList{1});
}

VUVA_TEST_MAIN(TestLostReply)
#include "tst_lostreply.moc"
