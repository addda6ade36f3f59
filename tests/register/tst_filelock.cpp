#include "register/filelock.h"
#include "register/make.h"
#include "register/registro.h"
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
#include <memory>

using namespace std::chrono_literals;

namespace {
QString source(const QString &file)
{
    return Registro::provider() + QStringLiteral("Data Source=") + file;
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
    try {
        Registro::Connection cn;
        cn.open(source(qEnvironmentVariable("REGISTER")));
        cn.execute(
            QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, "
                           "NumComputer, Soluzione) VALUES (?, 312, '2026-12-18', 57, ?, ?)"),
            {qEnvironmentVariableIntValue("ID"), QStringLiteral("7"), QStringLiteral("§4§")});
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
} // namespace

// The register file's line of writers: every computer of a classroom storing
// at once stores, with the line and without it; a computer that dies holding
// the line does not hold up the others.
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
        const int computers = 24;
        const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500;
        std::vector<std::unique_ptr<QProcess>> all;
        for (int i = 0; i < computers; ++i) {
            QProcessEnvironment env = m_env;
            env.insert(QStringLiteral("ID"), QString::number(1000 + i));
            env.insert(QStringLiteral("START"), QString::number(start));
            all.push_back(startChild(QStringLiteral("store"), env));
        }
        for (auto &p : all) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()).trimmed(), QStringLiteral("OK"));
        }
        QCOMPARE(rows(m_file), computers);
    }

    void lineIsHeldUntilItsHolderDies()
    {
        auto holder = startChild(QStringLiteral("hold"), m_env);
        QVERIFY(holder->waitForReadyRead(10000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("HELD"));

        FileLock lock;
        QCOMPARE(lock.acquire(m_file, 200ms), FileLock::Outcome::TimedOut);
        QVERIFY(!lock.isHeld());
        // A waiting writer is not refused: after the line's wait it tries
        // SQLite's lock, which the hung computer does not hold.
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("ID"), QStringLiteral("2000"));
        env.insert(QStringLiteral("BUSY_MS"), QStringLiteral("300"));
        const Child::Result late = Child::start(QStringLiteral("store"), env);
        QCOMPARE(QString::fromUtf8(late.out).trimmed(), QStringLiteral("OK"));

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
    QTemporaryDir m_dir;
    QString m_file;
    QProcessEnvironment m_env;
    int m_count = 0;
};

VUVA_CORE_TEST_MAIN(TestFileLock)
#include "tst_filelock.moc"
