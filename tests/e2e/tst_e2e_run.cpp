#include "tests/e2e/xsession.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The built program, run as a student runs it: real windows on a real X
// display, real clicks and keys.
class TestE2eRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstQuestion();

private:
    std::unique_ptr<XSession> x;
};

void TestE2eRun::initTestCase()
{
    x = std::make_unique<XSession>();
    QVERIFY2(x->isUp(), "Xvfb did not start");
}

void TestE2eRun::firstQuestion()
{
    QTemporaryDir work;
    QProcess program;
    program.setProcessEnvironment(x->environment());
    program.setWorkingDirectory(work.path());
    program.start(QStringLiteral(VUVA_PROGRAM));
    QVERIFY(program.waitForStarted());
    auto stop = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    const qulonglong q1 = x->waitForWindow(QStringLiteral("^Domanda 1/5$"));
    QVERIFY(q1);
    QCOMPARE(x->clientArea(q1).size(), QSize(421, 251));
    x->click(q1, 64 + 8, 176 + 12);   // "4"
    x->click(q1, 152 + 48, 144 + 20); // OK
    QVERIFY(x->waitUntilGone(q1));
}

QTEST_GUILESS_MAIN(TestE2eRun)
#include "tst_e2e_run.moc"
