#include "register/errors.h"
#include "register/pendingqueue.h"
#include "register/registro.h"
#include "tests/register/lockholder.h"
#include "tests/register/registerfixture.h"
#include "tests/support/coretestmain.h"
#include "tests/teacher/registrorun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace {
// A day the server takes for a result's: within the last year, not ahead.
const QDate Day = QDate::currentDate().addDays(-2);
// Long enough that a row takes a while to write.
const QString LongAnswers = QString(100000, u'§');

Pending::Result resultOf(qint32 student, const QString &answers = QStringLiteral("a§b§"))
{
    return {student,
            312,
            Day,
            57,
            QStringLiteral("7"),
            answers,
            QStringLiteral("Studente %1").arg(student)};
}

QStringList rowsIn(const RegisterFixture &fx)
{
    QStringList rows;
    for (const QVariant &v : fx.columnPrimary(QStringLiteral(
             "SELECT IdAlunno || '|' || Punteggio || '|' || NumComputer || '|' || Soluzione "
             "FROM Valutazioni ORDER BY IdAlunno")))
        rows << v.toString();
    return rows;
}

QString integrity(const QString &file)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("i"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                result = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("i"));
    return result;
}
} // namespace

// Keeps results one after the other until it is killed; prints each one kept.
VUVA_CHILD(keepResults)
{
    Pending::Queue queue(qEnvironmentVariable("VUVA_QUEUE"));
    for (int i = 1;; ++i) {
        queue.add(resultOf(i, LongAnswers));
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

class TestPendingQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFixture::startServer(); }
    void cleanupTestCase() { RegisterFixture::stopServer(); }

    void killedWhileWritingLeavesNoHalfRow();
    void keyRefusalKeptAside_data() { RegisterFixture::bothEngines(); }
    void keyRefusalKeptAside();
    void busyRegisterLeavesEveryRowWaiting();
    void teacherListsAndDelivers();
};

// SIGKILL at any moment: every row is whole, or absent; the file stays sound.
void TestPendingQueue::killedWhileWritingLeavesNoHalfRow()
{
    QTemporaryDir dir;
    Pending::Queue queue(dir.path());
    bool midWrite = false;
    for (int round = 0; round < 40 && !midWrite; ++round) {
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VUVA_QUEUE"), dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QStringLiteral("keepResults")});
        QVERIFY(child.waitForReadyRead(10000));
        QThread::usleep(1000 + 997 * round % 5000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        const QList<QByteArray> printed = child.readAllStandardOutput().trimmed().split('\n');
        // A journal left behind means the kill came in the middle of a row.
        midWrite = QFile::exists(queue.file() + QStringLiteral("-journal"));

        const QList<Pending::Entry> kept = queue.entries();
        QCOMPARE(integrity(queue.file()), QStringLiteral("ok"));
        // Every row the child was told of is there, at most one more.
        QVERIFY(kept.size() >= printed.size() && kept.size() <= printed.size() + 1);
        for (const Pending::Entry &e : kept) {
            QCOMPARE(e.result.answers.size(), LongAnswers.size());
            QCOMPARE(e.result.name, QStringLiteral("Studente %1").arg(e.result.student));
            QCOMPARE(e.result.date, Day);
        }
        QVERIFY(QFile::remove(queue.file()));
    }
    QVERIFY2(midWrite, "no kill came in the middle of a row");
}

// A row the register already has is set aside once and never offered again;
// the others go in.
void TestPendingQueue::keyRefusalKeptAside()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    fx.execPrimary({"INSERT INTO Valutazioni VALUES (103, 312, '2008-02-01', 90, '3', 'first')"});
    QTemporaryDir dir;
    Pending::Queue queue(dir.path());
    queue.add(resultOf(103));
    queue.add(resultOf(104));
    Registro::Connection cn;
    cn.open(RegisterFixture::primary());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "alunno 103 per la verifica 312 messo da parte")));
    const Pending::Delivery first = queue.deliver(cn);
    const Pending::Delivery second = queue.deliver(cn);

    QCOMPARE((QList<int>{first.delivered, first.keptAside, first.waiting}), (QList<int>{1, 1, 0}));
    QCOMPARE((QList<int>{second.delivered, second.keptAside, second.waiting}),
             (QList<int>{0, 0, 0}));
    QCOMPARE(rowsIn(fx), (QStringList{"103|90|3|first", "104|57|7|a§b§"}));
    const QList<Pending::Entry> left = queue.entries();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].result.student, 103);
    QVERIFY(!left[0].refusal.isEmpty());
}

// A register busy beyond the wait takes nothing, and loses nothing.
void TestPendingQueue::busyRegisterLeavesEveryRowWaiting()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::File);
    QTemporaryDir dir;
    Pending::Queue queue(dir.path());
    queue.add(resultOf(103));
    queue.add(resultOf(104));
    Registro::Connection cn;
    cn.open(RegisterFixture::primary());
    Registro::setBusyTimeout(std::chrono::milliseconds(300));
    Pending::Delivery busy;
    {
        LockHolder writer(fx.primaryFile(), LockHolder::Kind::Reserved);
        QVERIFY(writer.held());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ancora in attesa")));
        busy = queue.deliver(cn);
    }
    Registro::setBusyTimeout(std::chrono::milliseconds(30000));
    QCOMPARE((QList<int>{busy.delivered, busy.waiting}), (QList<int>{0, 2}));
    QVERIFY(busy.why.contains(QLatin1String("occupato")));
    QCOMPARE(queue.entries().size(), 2);
    QCOMPARE(queue.deliver(cn).delivered, 2);
    QCOMPARE(rowsIn(fx).size(), 2);
}

// registro pending lists a computer's queue; registro deliver empties it into
// a register given by hand.
void TestPendingQueue::teacherListsAndDelivers()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::File);
    QTemporaryDir dir;
    Pending::Queue(dir.path()).add(resultOf(104));
    RegistroRun r = registro({QStringLiteral("pending"), dir.path()});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.text().trimmed().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith(QStringLiteral("in attesa\t104\tStudente 104\t312\t%1\t57\t7\t")
                                     .arg(Day.toString(Qt::ISODate))),
             qPrintable(lines[1]));
    QCOMPARE(r.err, QString());

    r = registro({QStringLiteral("deliver"), dir.path(), fx.primaryFile() + ".missing"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith("registro deliver: Impossibile trovare il file"), qPrintable(r.err));
    QCOMPARE(Pending::Queue(dir.path()).entries().size(), 1);

    r = registro({QStringLiteral("deliver"), dir.path(), fx.primaryFile()});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.text(),
             "1 consegnati, 0 messi da parte perché già nel registro, 0 ancora in attesa\n");
    QCOMPARE(rowsIn(fx), QStringList{"104|57|7|a§b§"});
    QVERIFY(Pending::Queue(dir.path()).entries().isEmpty());
}

VUVA_CORE_TEST_MAIN(TestPendingQueue)
#include "tst_pendingqueue.moc"
