#include "register/filelock.h"
#include "register/handin.h"
#include "register/make.h"
#include "register/pendingqueue.h"
#include "register/registro.h"
#include "register/resultbatch.h"
#include "tests/register/registerfixture.h"
#include "tests/support/child.h"
#include "tests/support/coretestmain.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
QString source(const QString &file)
{
    return Registro::provider() + QStringLiteral("Data Source=") + file;
}

// The end of a computer right after it committed a batch, before telling
// anyone: only the first computer to get there (DIE_ONCE names a marker).
void dieOnce()
{
    const QByteArray marker = qgetenv("DIE_ONCE");
    if (::open(marker.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600) >= 0)
        ::raise(SIGKILL);
}

// One computer storing its row at the agreed moment, as the result storage does.
VUVA_CHILD(store)
{
    const qint64 wait =
        qEnvironmentVariable("START").toLongLong() - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
    if (const int busyMs = qEnvironmentVariableIntValue("BUSY_MS"))
        Registro::setBusyTimeout(std::chrono::milliseconds(busyMs));
    if (qEnvironmentVariableIsSet("DIE_ONCE"))
        Registro::ResultBatch::setAfterCommit(&dieOnce);
    try {
        Registro::Connection cn;
        cn.open(source(qEnvironmentVariable("REGISTER")));
        Pending::Result r;
        r.student = qEnvironmentVariableIntValue("ID");
        r.test = 312;
        r.date = QDate(2026, 12, 18);
        r.score = 57;
        r.computer = QStringLiteral("7");
        r.answers = QStringLiteral("§4§");
        Pending::insert(cn, r);
        cn.close();
        std::printf("OK\n");
    } catch (const Failure &f) {
        std::printf("%s %s\n", Registro::isKeyRefusal(f) ? "REFUSED" : "FAILED",
                    qPrintable(f.description()));
    }
    return 0;
}

// A computer that takes the register's lock and then hangs.
VUVA_CHILD(hold)
{
    FileLock lock;
    if (lock.acquire(qEnvironmentVariable("REGISTER"), 5s) != FileLock::Outcome::Held)
        return 1;
    std::printf("HELD\n");
    std::fflush(stdout);
    QThread::sleep(60);
    return 0;
}

std::unique_ptr<QProcess> startChild(const QString &name, const QProcessEnvironment &env)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), name});
    return p;
}

int rows(const QString &file)
{
    return RegisterFixture::column(file, QStringLiteral("SELECT count(*) FROM Valutazioni"))
        .value(0)
        .toInt();
}

// The files of the request folder ending in `suffix`.
QStringList handedIn(const QString &file, const QString &suffix)
{
    return QDir(HandIn::Folder::folderOf(file))
        .entryList({QStringLiteral("*") + suffix}, QDir::Files | QDir::Hidden);
}

QString stored(int student)
{
    return QStringLiteral("INSERT INTO Valutazioni VALUES (%1, 312, '2026-12-18', 57, '7', '§4§')")
        .arg(student);
}
} // namespace

// The register file's line of writers and the results handed in together:
// every computer of a classroom storing at once stores, with the line and
// without it; a refused row refuses only itself; a computer that dies holding
// the line, waiting in it, or right after committing a batch, loses nobody's
// result and makes nobody's refused.
class TestFileLock : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("R%1.mdb").arg(++m_count));
        QCOMPARE(RegistroNuovo::create(m_file, true), QString());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("REGISTER"), m_file);
    }

    void classroomAtOnce_data()
    {
        QTest::addColumn<bool>("lockFile");
        QTest::newRow("lock file") << true;
        // A folder where the lock file should be: it cannot be opened, and
        // the computers wait for SQLite's own lock, as they did before.
        QTest::newRow("no lock file: polling") << false;
    }
    void classroomAtOnce()
    {
        QFETCH(bool, lockFile);
        if (!lockFile) {
            QVERIFY(QDir().mkdir(FileLock::lockFileOf(m_file)));
            FileLock probe;
            QCOMPARE(probe.acquire(m_file, 1s), FileLock::Outcome::Unavailable);
        }
        const int computers = 40;
        const qint64 start = QDateTime::currentMSecsSinceEpoch() + 2000;
        std::vector<std::unique_ptr<QProcess>> all;
        all.reserve(computers);
        for (int i = 0; i < computers; ++i)
            all.push_back(store(1000 + i, {{QStringLiteral("START"), QString::number(start)}}));
        for (auto &p : all)
            QCOMPARE(outputOf(*p), QStringLiteral("OK"));
        QCOMPARE(rows(m_file), computers);
        // Every outcome was taken by its owner; without the line no request
        // was left at all.
        QCOMPARE(handedIn(m_file, QStringLiteral("")), QStringList());
        QCOMPARE(QFileInfo::exists(HandIn::Folder::folderOf(m_file)), lockFile);
    }

    // Computers that find the line taken leave their requests; the next to
    // get it stores them in one transaction. Held here as a computer opening
    // the register holds it, so that each of them waits.
    void batchRefusesOnlyTheRowThatMeetsTheKey()
    {
        RegisterFixture::exec(
            m_file, {QStringLiteral("INSERT INTO Valutazioni VALUES (1003, 312, '2026-12-17', 90, "
                                    "'2', 'x')"),
                     stored(1004)});
        FileLock opening;
        QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
        std::vector<std::unique_ptr<QProcess>> all;
        for (int id = 1000; id <= 1005; ++id)
            all.push_back(store(id));
        // The two with a result already are refused before they leave one.
        QTRY_COMPARE_WITH_TIMEOUT(handedIn(m_file, QStringLiteral(".req")).size(), 4, 20000);
        opening.release();

        const QStringList expected = {QStringLiteral("OK"), QStringLiteral("OK"),
                                      QStringLiteral("OK"), QStringLiteral("REFUSED"),
                                      // A practice run: the same answers the same day.
                                      QStringLiteral("REFUSED"), QStringLiteral("OK")};
        for (size_t i = 0; i < all.size(); ++i)
            QCOMPARE(outputOf(*all[i]).section(QLatin1Char(' '), 0, 0), expected[qsizetype(i)]);
        QCOMPARE(rows(m_file), 6);
        QCOMPARE(RegisterFixture::column(
                     m_file, QStringLiteral("SELECT Punteggio FROM Valutazioni WHERE IdAlunno = "
                                            "1003")),
                 QVariantList{90});
        QCOMPARE(handedIn(m_file, QStringLiteral("")), QStringList());
        // Again with the line free, the very same result is refused too.
        QCOMPARE(outputOf(*store(1000)).section(QLatin1Char(' '), 0, 0), QStringLiteral("REFUSED"));
    }

    // The first computer to commit a batch dies before telling the others:
    // each of them finds its own row there, the same, and counts it stored.
    void leaderDyingAfterCommitLosesNothing()
    {
        const QString marker = m_dir.filePath(QStringLiteral("died%1").arg(m_count));
        FileLock opening;
        QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
        std::vector<std::unique_ptr<QProcess>> all;
        for (int id = 1000; id < 1006; ++id)
            all.push_back(store(id, {{QStringLiteral("DIE_ONCE"), marker}}));
        QTRY_COMPARE_WITH_TIMEOUT(handedIn(m_file, QStringLiteral(".req")).size(), 6, 20000);
        opening.release();

        int died = 0;
        for (auto &p : all) {
            QVERIFY(p->waitForFinished(60000));
            if (p->exitStatus() == QProcess::CrashExit) {
                ++died;
                continue;
            }
            QCOMPARE(outputOf(*p), QStringLiteral("OK"));
        }
        QCOMPARE(died, 1);
        QVERIFY(QFileInfo::exists(marker));
        // The dead leader's own row was committed too.
        QCOMPARE(rows(m_file), 6);
        QCOMPARE(handedIn(m_file, QStringLiteral(".req")), QStringList());
    }

    // A computer that dies while waiting in the line still has its result
    // stored, by the next one; the outcome nobody came for is cleared once old.
    void requestOfADeadComputerIsStored()
    {
        FileLock opening;
        QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
        auto dead = store(3000);
        QTRY_COMPARE_WITH_TIMEOUT(handedIn(m_file, QStringLiteral(".req")).size(), 1, 20000);
        ::kill(pid_t(dead->processId()), SIGKILL);
        QVERIFY(dead->waitForFinished(10000));
        opening.release();

        QCOMPARE(outputOf(*store(3001)), QStringLiteral("OK"));
        QCOMPARE(RegisterFixture::column(
                     m_file, QStringLiteral("SELECT IdAlunno FROM Valutazioni ORDER BY 1")),
                 (QVariantList{3000, 3001}));
        const QStringList left = handedIn(m_file, QStringLiteral(".done"));
        QCOMPARE(left.size(), 1);

        QFile old(HandIn::Folder::folderOf(m_file) + QLatin1Char('/') + left[0]);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                QFileDevice::FileModificationTime));
        old.close();
        QCOMPARE(outputOf(*store(3002)), QStringLiteral("OK"));
        QCOMPARE(handedIn(m_file, QStringLiteral("")), QStringList());
    }

    // The folder is on a share every student can write to: what is found
    // there is only ever values for the one insert, checked, and an outcome
    // is believed only for a row that is in the register.
    void forgedFilesStoreNothingAndSayNothing()
    {
        const QString folder = HandIn::Folder::folderOf(m_file);
        QVERIFY(QDir().mkdir(folder));
        const auto put = [&](const QString &name, const QByteArray &data) {
            QFile f(folder + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        };
        const QByteArray id1(32, 'a'), id2(32, 'b'), id3(32, 'c'), id4(32, 'd');
        put(QString::fromLatin1(id1 + ".req"), "DELETE FROM Valutazioni");
        const auto request = [](const QByteArray &id, const QByteArray &values) {
            return "{\"consegna\":1,\"id\":\"" + id + "\",\"valori\":[" + values + "]}";
        };
        put(QString::fromLatin1(id2 + ".req"), request(id2, "4001,312,null,1,\"2\",\"x\",\"7\""));
        put(QString::fromLatin1(id3 + ".req"), request(id3, "4002,312,{\"a\":1},1,\"2\",\"x\""));
        put(QString::fromLatin1(id4 + ".req"),
            request(id4, "4003,312,\"2026-12-18\",1,\"2\",\"'); DROP TABLE Valutazioni; --\""));
        QCOMPARE(outputOf(*store(4000)), QStringLiteral("OK"));
        QCOMPARE(RegisterFixture::column(
                     m_file, QStringLiteral("SELECT IdAlunno FROM Valutazioni ORDER BY 1")),
                 (QVariantList{4000, 4003}));

        // Outcomes for two computers waiting, their requests taken away: one
        // saying "stored" of a row that is not there, one a pipe that no one
        // writes to.
        FileLock opening;
        QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
        std::vector<std::unique_ptr<QProcess>> waiting;
        waiting.push_back(store(4004));
        waiting.push_back(store(4005));
        QTRY_COMPARE_WITH_TIMEOUT(handedIn(m_file, QStringLiteral(".req")).size(), 5, 20000);
        QStringList waitingIds;
        for (const QString &name : handedIn(m_file, QStringLiteral(".req")))
            if (!QList<QByteArray>{id1, id2, id3}.contains(name.chopped(4).toLatin1()))
                waitingIds << name.chopped(4);
        QCOMPARE(waitingIds.size(), 2);
        for (const QString &id : waitingIds)
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + id + QStringLiteral(".req")));
        put(waitingIds[0] + QStringLiteral(".done"),
            HandIn::encodeOutcome(waitingIds[0], HandIn::Outcome{}));
        const QByteArray pipe =
            QFile::encodeName(folder + QLatin1Char('/') + waitingIds[1] + QStringLiteral(".done"));
        QCOMPARE(::unlink(pipe.constData()), 0); // its owner's empty outcome file
        QCOMPARE(::mkfifo(pipe.constData(), 0666), 0);
        opening.release();
        for (auto &p : waiting)
            QCOMPARE(outputOf(*p), QStringLiteral("OK"));
        QCOMPARE(rows(m_file), 4);
    }

    void lineIsHeldUntilItsHolderDies()
    {
        auto holder = startChild(QStringLiteral("hold"), m_env);
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("HELD"));

        FileLock lock;
        QCOMPARE(lock.acquire(m_file, 200ms), FileLock::Outcome::TimedOut);
        QVERIFY(!lock.isHeld());
        // A waiting writer is not refused: after the line's wait it takes its
        // request back and tries SQLite's lock, which the hung computer does
        // not hold.
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("ID"), QStringLiteral("2000"));
        env.insert(QStringLiteral("BUSY_MS"), QStringLiteral("300"));
        const Child::Result late = Child::start(QStringLiteral("store"), env);
        QCOMPARE(QString::fromUtf8(late.out).trimmed(), QStringLiteral("OK"));
        QCOMPARE(handedIn(m_file, QStringLiteral("")), QStringList());

        ::kill(pid_t(holder->processId()), SIGKILL);
        QVERIFY(holder->waitForFinished(10000));
        QCOMPARE(lock.acquire(m_file, 10s), FileLock::Outcome::Held);
        // The lock belongs to its open file, not to the process: two
        // connections of one computer wait for each other too.
        FileLock again;
        QCOMPARE(again.acquire(m_file, 200ms), FileLock::Outcome::TimedOut);
        lock.release();
        QCOMPARE(again.acquire(m_file, 10s), FileLock::Outcome::Held);
        QCOMPARE(rows(m_file), 1);
    }

private:
    std::unique_ptr<QProcess> store(int id, const QList<std::pair<QString, QString>> &more = {})
    {
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("ID"), QString::number(id));
        for (const auto &[name, value] : more)
            env.insert(name, value);
        return startChild(QStringLiteral("store"), env);
    }

    static QString outputOf(QProcess &p)
    {
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(60000))
            return QStringLiteral("(still running)");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    QProcessEnvironment m_env;
    int m_count = 0;
};

VUVA_CORE_TEST_MAIN(TestFileLock)
#include "tst_filelock.moc"
