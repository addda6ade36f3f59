#include "register/errors.h"
#include "register/pendingqueue.h"
#include "register/registro.h"
#include "tests/register/lockholder.h"
#include "tests/register/registerfixture.h"
#include "tests/support/coretestmain.h"
#include "tests/teacher/registrorun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

Q_DECLARE_METATYPE(Pending::Scope)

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

// The registers of a delivery: where a result was kept for, and the one open.
enum class Where { Server, Primary, PrimaryByLink, Fallback, Unmarked };

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
Q_DECLARE_METATYPE(Where)

// Keeps results one after the other until it is killed; prints each one kept.
VUVA_CHILD(keepResults)
{
    Pending::Queue queue(qEnvironmentVariable("VUVA_QUEUE"));
    for (int i = 1;; ++i) {
        queue.add(resultOf(i, LongAnswers), QStringLiteral("/registro.mdb"));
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
    void sameRegister_data();
    void sameRegister();
    void deliveredToItsRegisterOnly_data();
    void deliveredToItsRegisterOnly();
    void refusedForGoodSetAside();
    void notAQueueMovedAside_data();
    void notAQueueMovedAside();
    void firstQueueUpgradedInPlace();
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
    queue.add(resultOf(103), Pending::registerOf(RegisterFixture::primary()));
    queue.add(resultOf(104), Pending::registerOf(RegisterFixture::primary()));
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
    queue.add(resultOf(103), fx.primaryFile());
    queue.add(resultOf(104), fx.primaryFile());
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
    Pending::Queue(dir.path()).add(resultOf(104), Pending::registerName(fx.primaryFile()));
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
             "1 consegnati, 0 messi da parte perché già nel registro, 0 rifiutati, 0 ancora in "
             "attesa, 0 conservati per un altro registro\n");
    QCOMPARE(rowsIn(fx), QStringList{"104|57|7|a§b§"});
    QVERIFY(Pending::Queue(dir.path()).entries().isEmpty());
}

void TestPendingQueue::sameRegister_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("same");
    const QString uri =
        QStringLiteral("postgresql://aula@aula-server:5433/registro?sslmode=require");
    QTest::newRow("server: the teacher's login, no options")
        << uri << "postgresql://prof@AULA-SERVER:5433/registro" << true;
    QTest::newRow("server: the port left out is 5432")
        << "postgresql://aula@aula-server/registro"
        << "postgresql://prof@aula-server:5432/registro" << true;
    QTest::newRow("server: another database")
        << uri << "postgresql://aula@aula-server:5433/prove" << false;
    QTest::newRow("server: another port")
        << uri << "postgresql://aula@aula-server/registro" << false;
    QTest::newRow("server: another server")
        << uri << "postgresql://aula@aula2:5433/registro" << false;
    QTest::newRow("server and a file") << uri << "/mnt/f/RegistroElettronicoMorvento.mdb" << false;
    QTest::newRow("file and the server")
        << "/mnt/f/RegistroElettronicoMorvento.mdb" << uri << false;
    QTest::newRow("a file not found, by another spelling")
        << "/nowhere/f/RegistroElettronicoMorvento.mdb"
        << "/nowhere/x/../f//RegistroElettronicoMorvento.mdb" << true;
    QTest::newRow("another file") << "/nowhere/f/RegistroElettronicoMorvento.mdb"
                                  << "/nowhere/aula3/RegistroElettronicoMorvento.mdb" << false;
}

void TestPendingQueue::sameRegister()
{
    QFETCH(QString, kept);
    QFETCH(QString, location);
    QFETCH(bool, same);
    QCOMPARE(Pending::isSameRegister(kept, location), same);
}

void TestPendingQueue::deliveredToItsRegisterOnly_data()
{
    QTest::addColumn<Where>("keptFor");
    QTest::addColumn<Where>("open");
    QTest::addColumn<Pending::Scope>("scope");
    QTest::addColumn<bool>("delivered");
    using S = Pending::Scope;
    QTest::newRow("kept for the server, the server away: F: takes nothing")
        << Where::Server << Where::Fallback << S::ThisRegister << false;
    QTest::newRow("kept for the server, the server back")
        << Where::Server << Where::Server << S::ThisRegisterOrUnmarked << true;
    QTest::newRow("kept for the server, into F: as the teacher asks")
        << Where::Server << Where::Fallback << S::AnyRegister << true;
    QTest::newRow("kept for F:, the share's file open")
        << Where::Fallback << Where::Primary << S::ThisRegisterOrUnmarked << false;
    QTest::newRow("kept for F:, F: open")
        << Where::Fallback << Where::Fallback << S::ThisRegister << true;
    QTest::newRow("kept for the share's file, open through a linked folder")
        << Where::Primary << Where::PrimaryByLink << S::ThisRegister << true;
    QTest::newRow("kept for the share's file, the server open")
        << Where::Primary << Where::Server << S::ThisRegisterOrUnmarked << false;
    QTest::newRow("kept before registers were remembered, the primary open")
        << Where::Unmarked << Where::Primary << S::ThisRegisterOrUnmarked << true;
    QTest::newRow("kept before registers were remembered, F: open")
        << Where::Unmarked << Where::Fallback << S::ThisRegister << false;
}

// A result goes only into the register it was kept for: with the server away
// the run on F: leaves it waiting, and the server takes it when it is back.
void TestPendingQueue::deliveredToItsRegisterOnly()
{
    QFETCH(Where, keptFor);
    QFETCH(Where, open);
    QFETCH(Pending::Scope, scope);
    QFETCH(bool, delivered);
    RegisterFixture fx;
    const bool server = keptFor == Where::Server || open == Where::Server;
    fx.makePrimary(RegisterFixture::engineOf(server));
    RegisterFixture::make(fx.fallbackFile());
    if (server)
        RegisterFixture::make(fx.primaryFile());
    // A register file behind a link is refused; a linked folder is another
    // path to the same file.
    const QFileInfo primary(fx.primaryFile());
    const QString linkedFolder = fx.root() + QStringLiteral("/condivisione-link");
    QVERIFY(QFile::link(primary.absolutePath(), linkedFolder));
    const QString link = linkedFolder + u'/' + primary.fileName();
    const auto source = [&](Where w) {
        switch (w) {
        case Where::Server:
            return RegisterFixture::primary();
        case Where::Primary:
            return Registro::provider() + QStringLiteral("Data Source=") + fx.primaryFile();
        case Where::PrimaryByLink:
            return Registro::provider() + QStringLiteral("Data Source=") + link;
        case Where::Fallback:
            return Registro::provider() + Registro::fallbackDataSource();
        case Where::Unmarked:
            break;
        }
        return QString();
    };
    QTemporaryDir dir;
    Pending::Queue queue(dir.path());
    queue.add(resultOf(104),
              keptFor == Where::Unmarked ? QString() : Pending::registerOf(source(keptFor)));

    Registro::Connection cn;
    cn.open(source(open));
    const Pending::Delivery d = queue.deliver(cn, scope);
    cn.close();

    QCOMPARE((QList<int>{d.delivered, d.elsewhere, d.waiting}),
             (QList<int>{delivered, !delivered, 0}));
    QCOMPARE(queue.entries().size(), delivered ? 0 : 1);
    const auto rowsOf = [&](Where w) {
        if (w == Where::Server)
            return rowsIn(fx);
        QStringList rows;
        for (const QVariant &v :
             RegisterFixture::column(w == Where::Fallback ? fx.fallbackFile() : fx.primaryFile(),
                                     QStringLiteral("SELECT IdAlunno FROM Valutazioni")))
            rows << v.toString();
        return rows;
    };
    for (const Where w : {Where::Server, Where::Primary, Where::Fallback}) {
        if (w == Where::Server && !server)
            continue;
        const bool into =
            delivered && (w == open || (w == Where::Primary && open == Where::PrimaryByLink));
        QCOMPARE(rowsOf(w).size(), into ? 1 : 0);
    }
}

// What the server refuses for good (a student not in the class, a score out
// of range) is set aside with the reason, shown to the teacher and never
// offered again; the rest goes in.
void TestPendingQueue::refusedForGoodSetAside()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    const QString here = Pending::registerOf(RegisterFixture::primary());
    QTemporaryDir dir;
    Pending::Queue queue(dir.path());
    queue.add(resultOf(999), here);
    Pending::Result tooHigh = resultOf(105);
    tooHigh.score = 101;
    queue.add(tooHigh, here);
    queue.add(resultOf(104), here);
    Registro::Connection cn;
    cn.open(RegisterFixture::primary());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "alunno 999 per la verifica 312 messo da parte: .*"
                                           "non è nella classe")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("alunno 105 .* messo da parte: .*101")));
    const Pending::Delivery first = queue.deliver(cn);
    const Pending::Delivery second = queue.deliver(cn);

    QCOMPARE((QList<int>{first.delivered, first.refused, first.waiting}), (QList<int>{1, 2, 0}));
    QCOMPARE((QList<int>{second.delivered, second.refused, second.waiting}), (QList<int>{0, 0, 0}));
    QCOMPARE(rowsIn(fx), QStringList{"104|57|7|a§b§"});
    const RegistroRun r = registro({QStringLiteral("pending"), dir.path()});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.text().trimmed().split(u'\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].endsWith("\tRegistro\tMotivo"), qPrintable(lines[0]));
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(u'\t');
        QCOMPARE(fields.size(), 10);
        QCOMPARE(fields[0], QStringLiteral("rifiutato"));
        QCOMPARE(fields[8], here);
    }
    QVERIFY2(lines[1].split(u'\t')[9].contains("non è nella classe"), qPrintable(lines[1]));
    QVERIFY2(lines[2].split(u'\t')[9].contains("101"), qPrintable(lines[2]));
}

void TestPendingQueue::notAQueueMovedAside_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("not SQLite") << "text";
    QTest::newRow("a register in its place") << "register";
    QTest::newRow("results of other columns") << "columns";
}

// A file in the queue's place that is no queue is moved aside, whole, and a
// new queue keeps the result.
void TestPendingQueue::notAQueueMovedAside()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    Pending::Queue queue(dir.path());
    if (what == QLatin1String("text"))
        writeFile(queue.file(), QByteArray("not a database, only text\n").repeated(200));
    else if (what == QLatin1String("register"))
        RegisterFixture::make(queue.file());
    else
        RegisterFixture::exec(queue.file(),
                              {QStringLiteral("CREATE TABLE results (id INTEGER, x TEXT)")});
    const QByteArray before = readFile(queue.file());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "coda dei risultati illeggibile.*spostata "
                                           "in .*pending-results\\.sqlite\\.guasto-")));
    queue.add(resultOf(104), QStringLiteral("/registro.mdb"));

    const QList<Pending::Entry> kept = queue.entries();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].result.student, 104);
    QCOMPARE(kept[0].keptFor, QStringLiteral("/registro.mdb"));
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("*.guasto-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(dir.filePath(aside[0])), before);
}

// A queue of the first kind (no register, no state) is upgraded where it
// lies: its waiting row is for the primary, its key refusal stays aside.
void TestPendingQueue::firstQueueUpgradedInPlace()
{
    QTemporaryDir dir;
    Pending::Queue queue(dir.path());
    RegisterFixture::exec(
        queue.file(),
        {QStringLiteral("CREATE TABLE results (id INTEGER PRIMARY KEY AUTOINCREMENT, student "
                        "INTEGER NOT NULL, test INTEGER NOT NULL, date TEXT NOT NULL, score "
                        "INTEGER NOT NULL, computer TEXT NOT NULL, answers TEXT NOT NULL, name "
                        "TEXT NOT NULL, queued TEXT NOT NULL, refused TEXT)"),
         QStringLiteral("INSERT INTO results VALUES (1, 103, 312, '2008-03-05', 57, '7', 'a', "
                        "'Rossi', '2008-03-05T10:00:00', 'già')"),
         QStringLiteral("INSERT INTO results VALUES (2, 104, 312, '2008-03-05', 57, '7', 'a', "
                        "'Verdi', '2008-03-05T10:00:00', NULL)")});
    queue.add(resultOf(105), QStringLiteral("/registro.mdb"));

    const QList<Pending::Entry> kept = queue.entries();
    QCOMPARE(kept.size(), 3);
    using S = Pending::Entry::State;
    QCOMPARE((QList<S>{kept[0].state, kept[1].state, kept[2].state}),
             (QList<S>{S::AlreadyStored, S::Waiting, S::Waiting}));
    QCOMPARE((QStringList{kept[0].keptFor, kept[1].keptFor, kept[2].keptFor}),
             (QStringList{"", "", "/registro.mdb"}));
    QCOMPARE(kept[0].refusal, QStringLiteral("già"));
}

VUVA_CORE_TEST_MAIN(TestPendingQueue)
#include "tst_pendingqueue.moc"
