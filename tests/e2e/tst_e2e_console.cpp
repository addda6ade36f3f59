#include "app/localrecord.h"
#include "register/make.h"
#include "tests/e2e/student.h"
#include "tests/e2e/teacherconsole.h"
#include "tests/e2e/xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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
    void teacherStartsFromAnEmptyDesk();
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
    QVERIFY(x.chooseFile(QStringLiteral("^Esporta i risultati$"), file));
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

// Verdi, of the desk's class of two, sits the test on computer 7, every
// question answered rightly or none; the register then holds `stored` alone
// and the console shows it handed in.
void verdiSits(const XSession &x, const Computer &computer, qulonglong window, bool right,
               const QString &stored)
{
    Running run(x, computer);
    QVERIFY(run.started());
    QVERIFY(Student::signIn(x, QStringLiteral("Verdi"), QStringLiteral("7")));
    QVERIFY(right ? Student::answerRight(x) : Student::skipAll(x));
    QTRY_COMPARE_WITH_TIMEOUT(
        Student::column(computer.primaryFile(),
                        QStringLiteral("SELECT IdAlunno || '|' || IdVerifica || '|' || Punteggio "
                                       "FROM Valutazioni")),
        QVariantList{stored}, 30000);
    QVERIFY2(x.waitForWindow(TeacherConsole::title(312, 1, 2), 10000), qPrintable(x.title(window)));
    const qulonglong panel = x.waitForWindow(Student::ProgramTitle);
    QVERIFY(panel);
    QVERIFY(Student::closeAway(x, panel));
    QCOMPARE(run.exitStatus(), 0);
}

// A teacher's first day, by keys only: the register made where the students'
// program looks, a test added, the class imported from a spreadsheet's file;
// then a student of that class sits the test and the console shows the result;
// the results saved as PDF, a new attempt granted, and the second sitting stored
// with the first kept in the history.
void TestE2eConsole::teacherStartsFromAnEmptyDesk()
{
    XSession x;
    QVERIFY2(x.isUp(), "Xvfb did not start");
    QTemporaryDir folder;
    const Computer computer(folder.path());
    // The share is mounted, with nothing on it yet.
    QVERIFY(QDir().mkpath(QFileInfo(computer.primaryFile()).absolutePath()));
    const QString csv = folder.filePath(QStringLiteral("classe 5A.csv"));
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Cognome;Nome\r\nVerdi;Anna\r\nNeri;Carlo\r\n");
    }

    TeacherConsole console(x, computer);
    QVERIFY(console.started());
    const qulonglong window = x.waitForWindow(QStringLiteral("^Registro delle verifiche$"), 30000);
    QVERIFY2(window, qPrintable(console.output()));
    x.activate(window);

    // Nuovo registro: the place is filled in already; Return makes it.
    x.key(QStringLiteral("ctrl+n"));
    const qulonglong made = x.waitForWindow(QStringLiteral("^Nuovo registro$"));
    QVERIFY(made);
    x.activate(made);
    x.key(QStringLiteral("Return"));
    QVERIFY(x.waitUntilGone(made));
    QVERIFY(QFile::exists(computer.primaryFile()));

    // Verifiche > Nuova verifica: 312, the program's own code.
    x.activate(window);
    x.key(QStringLiteral("alt+v"));
    QTest::qWait(300);
    x.key(QStringLiteral("alt+n"));
    const qulonglong test = x.waitForWindow(QStringLiteral("^Nuova verifica$"));
    QVERIFY(test);
    x.activate(test);
    x.type(QStringLiteral("312"));
    x.key(QStringLiteral("Tab"));
    x.type(QStringLiteral("Catasto dei terreni"));
    x.key(QStringLiteral("Tab"));
    x.type(QStringLiteral("120"));
    x.key(QStringLiteral("Tab"));
    x.type(QStringLiteral("4"));
    x.key(QStringLiteral("Return"));
    QVERIFY(x.waitUntilGone(test));

    // Classe > Importa da CSV: the file, its preview, Return adds.
    x.activate(window);
    x.key(QStringLiteral("alt+l"));
    QTest::qWait(300);
    x.key(QStringLiteral("alt+i"));
    const QString importTitle = QStringLiteral("^Importa la classe$");
    QVERIFY(x.chooseFile(importTitle, csv));
    const qulonglong preview = x.waitForWindow(importTitle);
    QVERIFY(preview);
    x.activate(preview);
    x.key(QStringLiteral("Return"));
    QVERIFY(x.waitUntilGone(preview));
    QTRY_COMPARE_WITH_TIMEOUT(
        Student::column(computer.primaryFile(),
                        QStringLiteral("SELECT IdAlunno || ' ' || NomeAlunno FROM "
                                       "\"elencoALunni5°Attuale\"")),
        (QVariantList{"1 Verdi Anna", "2 Neri Carlo"}), 5000);

    // Risultati: the class, no one handed in yet.
    x.activate(window);
    x.key(QStringLiteral("alt+r"));
    QVERIFY2(x.waitForWindow(TeacherConsole::title(312, 0, 2), 10000), qPrintable(x.title(window)));

    verdiSits(x, computer, window, true, QStringLiteral("1|312|100"));
    if (QTest::currentTestFailed())
        return;

    // Salva in PDF: a file name typed in the dialog, Return.
    const QString pdf = folder.filePath(QStringLiteral("risultati 5A.pdf"));
    x.activate(window);
    x.key(QStringLiteral("alt+p"));
    QVERIFY(x.chooseFile(QStringLiteral("^Salva i risultati in PDF$"), pdf));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 10000);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0,
             qPrintable(pdftotext.errorString() +
                        QString::fromLocal8Bit(pdftotext.readAllStandardError())));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    // Her row, dated, with 100 points; Neri still to hand in.
    QVERIFY2(printed.contains(QRegularExpression(QStringLiteral("Verdi Anna 1 [0-9/]{10} 100 "))) &&
                 printed.contains(QLatin1String("Neri Carlo 2 non consegnata")),
             qPrintable(printed));

    // Verdi's row chosen by keys (Down, Up from the table's first row), then
    // a new attempt, and Sì in the box.
    x.activate(window);
    x.key(QStringLiteral("alt+a"));
    x.key(QStringLiteral("Tab"));
    x.key(QStringLiteral("Down"));
    x.key(QStringLiteral("Up"));
    x.key(QStringLiteral("alt+n"));
    const qulonglong ask = x.waitForWindow(QStringLiteral("^Registro delle verifiche$"));
    QVERIFY(ask);
    x.activate(ask);
    x.key(QStringLiteral("Tab"));
    x.key(QStringLiteral("space"));
    QVERIFY(x.waitUntilGone(ask));
    const QString history = QStringLiteral(
        "SELECT IdAlunno || '|' || Tentativo || '|' || Punteggio FROM ValutazioniPrecedenti");
    QTRY_COMPARE_WITH_TIMEOUT(Student::column(computer.primaryFile(), history),
                              QVariantList{"1|1|100"}, 10000);
    QVERIFY2(x.waitForWindow(TeacherConsole::title(312, 0, 2), 10000), qPrintable(x.title(window)));

    // The second sitting, every question left blank: its row is the one
    // stored now, and the first stays in the history.
    verdiSits(x, computer, window, false, QStringLiteral("1|312|0"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Student::column(computer.primaryFile(), history), QVariantList{"1|1|100"});

    // What the console changed, in its log.
    QString log;
    QTRY_VERIFY_WITH_TIMEOUT((log += console.output()).contains(QLatin1String("importa la classe")),
                             5000);
    for (const char *change : {": crea un registro, registro ", ": aggiunge la verifica 312, ",
                               ": importa la classe da "})
        QVERIFY2(log.contains(QLatin1String(change)), qPrintable(log));
}

QTEST_GUILESS_MAIN(TestE2eConsole)
#include "tst_e2e_console.moc"
