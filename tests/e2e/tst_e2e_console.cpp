#include "app/localrecord.h"
#include "register/make.h"
#include "tests/e2e/student.h"
#include "tests/e2e/teacherconsole.h"
#include "tests/e2e/xsession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The teacher's console open on the classroom's register while a student
// sits the test with the real program: the result shows on the console by
// itself, the console's export is the file registro results writes, and its
// close box ends it.
class TestE2eConsole : public QObject
{
    Q_OBJECT
private slots:
    void resultArrivesAndExports();
};

void TestE2eConsole::resultArrivesAndExports()
{
    XSession x;
    QVERIFY2(x.isUp(), "Xvfb did not start");
    QTemporaryDir folder;
    const Computer computer(folder.path());
    QVERIFY(RegistroNuovo::create(computer.primaryFile(), true).isEmpty());

    // This computer's register, by the student program's own settings.
    TeacherConsole console(x, computer, {QStringLiteral("--verifica"), QStringLiteral("312")});
    QVERIFY(console.started());
    const qulonglong window = x.waitForWindow(TeacherConsole::title(312, 0, 20), 30000);
    QVERIFY2(window, qPrintable(console.output()));

    Running run(x, computer);
    QVERIFY(run.started());
    QVERIFY(Student::signIn(x, QStringLiteral("Bianchi"), QStringLiteral("7")));
    QVERIFY(Student::answerRight(x));
    // From the moment the row is in the register, one refresh (3 s) at most,
    // with nothing touched on the console.
    QTRY_COMPARE_WITH_TIMEOUT(
        Student::column(computer.primaryFile(), QStringLiteral("SELECT count(*) FROM Valutazioni")),
        QVariantList{1}, 30000);
    QElapsedTimer stored;
    stored.start();
    QVERIFY2(x.waitForWindow(TeacherConsole::title(312, 1, 20), 3000 + 1000),
             qPrintable(x.title(window)));
    qInfo("shown %lld ms after the row was stored", stored.elapsed());

    const qulonglong panel = x.waitForWindow(Student::ProgramTitle);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(computer.localFile().size(), LocalRecord::Size, 20000);
    QVERIFY(Student::closeAway(x, panel));
    QCOMPARE(run.exitStatus(), 0);

    // The export, as the teacher makes it: Ctrl+E, a file name, Return.
    const QString file = folder.filePath(QStringLiteral("risultati.csv"));
    x.activate(window);
    x.key(QStringLiteral("ctrl+e"));
    const qulonglong dialog = x.waitForWindow(QStringLiteral("^Esporta i risultati$"));
    QVERIFY(dialog);
    x.activate(dialog);
    x.key(QStringLiteral("ctrl+a"));
    x.type(file);
    x.key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 10000);
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QProcess registro;
    registro.start(QStringLiteral(VUVA_REGISTRO),
                   {QStringLiteral("results"), computer.primaryFile(), QStringLiteral("312")});
    QVERIFY(registro.waitForFinished());
    const QByteArray expected = registro.readAllStandardOutput();
    QVERIFY(expected.contains("Bianchi Niccol\xC3\xB2;103;"));
    QCOMPARE(exported.readAll(), expected);

    // The console is one window: its close box ends the program, with no
    // process left behind.
    x.closeBox(window);
    QVERIFY2(console.endsWell(15000), qPrintable(console.output()));
}

QTEST_GUILESS_MAIN(TestE2eConsole)
#include "tst_e2e_console.moc"
