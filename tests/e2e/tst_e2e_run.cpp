#include "register/make.h"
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
    // The demo register where the program looks first: the share of the
    // default file server under a mount root of the test's own.
    QTemporaryDir work;
    const QString share = work.filePath(QStringLiteral("share"));
    QVERIFY(
        RegistroNuovo::create(
            share + QStringLiteral("/SERVER/dati verifiche/RegistroElettronicoMorvento.mdb"), true)
            .isEmpty());
    QProcessEnvironment env = x->environment();
    env.insert(QStringLiteral("REGISTRO_MOUNT_ROOT"), share);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(work.path());
    program.start(QStringLiteral(VUVA_PROGRAM));
    QVERIFY(program.waitForStarted());
    auto stop = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    // The login: a name and a computer picked with the arrow keys in the open
    // lists, OK, and Enter for "Sì".
    const qulonglong login = x->waitForWindow(QStringLiteral("^312ProgettazioneDB$"));
    QVERIFY(login);
    QCOMPARE(x->clientArea(login).size(), QSize(399, 421));
    x->click(login, 128 + 88, 256 + 12); // CmbNomeALunno opens
    QTest::qWait(300);
    x->key(QStringLiteral("Down"));
    x->key(QStringLiteral("Down"));
    x->key(QStringLiteral("Return"));
    QTest::qWait(200);
    x->click(login, 192 + 48, 328 + 10); // cmbComputer opens
    QTest::qWait(300);
    for (int i = 0; i < 3; ++i)
        x->key(QStringLiteral("Down"));
    x->key(QStringLiteral("Return"));
    QTest::qWait(200);
    x->click(login, 80 + 42, 368 + 11); // OK
    const qulonglong box = x->waitForWindow(QStringLiteral("^Controllo Nome e Numero computer$"));
    QVERIFY(box);
    if (qEnvironmentVariableIsSet("VUVA_SCREENSHOTS"))
        x->screenshot(qEnvironmentVariable("VUVA_SCREENSHOTS") + QStringLiteral("/login.png"),
                      login);
    x->key(QStringLiteral("Return"));
    QVERIFY(x->waitUntilGone(login));

    const qulonglong q1 = x->waitForWindow(QStringLiteral("^Domanda 1/5$"));
    QVERIFY(q1);
    QCOMPARE(x->clientArea(q1).size(), QSize(421, 251));
    x->click(q1, 64 + 8, 176 + 12);   // "4"
    x->click(q1, 152 + 48, 144 + 20); // OK
    QVERIFY(x->waitUntilGone(q1));
}

QTEST_GUILESS_MAIN(TestE2eRun)
#include "tst_e2e_run.moc"
