/*
 * Damages a demo register with SQL, then follows one class through it: the login list, the check
 * for an earlier attempt, and the teacher's export. These steps run in this process and share one
 * fixture, each reading what the step before left in the forms. Starting the program under a bad
 * name or with a locked test ends the process, so that part runs in a child, which is judged by
 * its printed lines and its exit code.
 */
#include "app/module1.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/make.h"
#include "teacher/csv.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "tests/teacher/registrorun.h"
#include "windows/login/frmabout.h"
#include "windows/panel/frmvalutazione.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {
const QString Students = QStringLiteral("\"elencoALunni5°Attuale\"");
const QString Catasto =
    QStringLiteral("Catasto dei terreni: terreni, proprietari, comuni e colture pag 120 n 4");

// A table remade as a teacher's tool may leave it: no constraints at all.
QStringList loosened(const QString &table, const QString &columns)
{
    // The statements must run in this order. The rows wait in old while the table is dropped and
    // created again, and they come back by position, so the columns must be given in the same
    // number and order as before.
    return {QStringLiteral("CREATE TABLE old AS SELECT * FROM %1").arg(table),
            QStringLiteral("DROP TABLE %1").arg(table),
            QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns),
            QStringLiteral("INSERT INTO %1 SELECT * FROM old").arg(table),
            QStringLiteral("DROP TABLE old")};
}

// The class list with one more student, between the others.
QStringList studentAmong(const QString &code)
{
    // IdAlunno gets no type here, so the column takes NULL, a word or a number alike. The copy c
    // is made before the extra row goes in, so putting back the rows from 103 on cannot bring that
    // row in twice. The code is pasted into the SQL as it stands: NULL goes bare, a word brings
    // its own quotes.
    return loosened(Students, QStringLiteral("IdAlunno, NomeAlunno TEXT")) +
           QStringList{
               QStringLiteral("CREATE TABLE c AS SELECT * FROM %1").arg(Students),
               QStringLiteral("DELETE FROM %1 WHERE IdAlunno >= 103").arg(Students),
               QStringLiteral("INSERT INTO %1 VALUES (%2, 'Senza Codice')").arg(Students, code),
               QStringLiteral("INSERT INTO %1 SELECT * FROM c WHERE IdAlunno >= 103")
                   .arg(Students)};
}

// The whole program as executable VUVA_EXE_NAME up to its login; every box is
// answered OK and printed.
int untilTheLogin()
{
    Program::setExeName(qEnvironmentVariable("VUVA_EXE_NAME"));
    MessageBox::presetAnswers(QList<MessageBox::Answer>(5, MessageBox::Answer::Ok));
    // Each line is flushed at once, so that it reaches the parent however the process ends.
    MessageBox::setObserver([](const MessageBox::Shown &box) {
        std::printf("BOX %d|%s\n", int(box.icon), box.text.toUtf8().constData());
        std::fflush(stdout);
    });
    // The timer fires only once Main runs an event loop. It looks every 50 ms for a visible login,
    // then prints LOGIN and ends the run, since nobody is there to choose a name.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [] {
        if (Forms::isLoaded<frmAbout>() && Forms::get<frmAbout>().isVisible()) {
            std::printf("LOGIN\n");
            Program::endNow();
        }
    });
    poll->start(50);
    Module1::Main();
    // Reached only if Main returns by itself; the expected ways out are the program's own exit
    // codes.
    return 3;
}
} // namespace

// Child::start finds this entry by its name, given as a string in testCodeAndLock.
VUVA_CHILD(untilTheLogin)
{
    return untilTheLogin();
}

// Values the register should not hold, as teachers' tools and old copies
// leave them: none stops a class.
class TestBadValues : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        // The program takes the test code from the first three digits of its name, here 312, the
        // test that the rows below store results for.
        Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void inTheRegister_data();
    void inTheRegister();
    void testCodeAndLock_data();
    void testCodeAndLock();
};

void TestBadValues::inTheRegister_data()
{
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<int>("listed");      // entries of the login list
    QTest::addColumn<QString>("warning"); // of the previous-attempt check
    QTest::addColumn<QString>("leftOut"); // named on the export's stderr
    // The one added is not the damaged student: the rows that damage only a result expect the same
    // count, and the test checks that Senza Codice is absent.
    const int all = int(RegistroNuovo::demoStudents().size()) + 1;
    QTest::newRow("a student without a code") << studentAmong(QStringLiteral("NULL")) << all << ""
                                              << "";
    QTest::newRow("a student whose code is a word")
        << studentAmong(QStringLiteral("'tre'")) << all << ""
        << "";
    // The warning quotes the stored text ieri as it is, while the export cannot use it and leaves
    // the row out.
    QTest::newRow("a result whose date is not a date")
        << QStringList{"INSERT INTO Valutazioni VALUES (103, 312, 'ieri', 57, '3', 'x')"} << all
        << "La verifica è stata già effettuata da Bianchi Niccolò in data ieri\r\ndal computer n° "
           "3\r\npuoi solo farla per esercitazione ma il tuo punteggio non verrà registrato!"
        << "riga tralasciata, IdAlunno «103», Data «ieri»: ";
    // The table is loosened first so that it takes the NULL. No student matches the row, so no
    // warning is expected; only the export meets it.
    QTest::newRow("a result without a student code")
        << loosened(QStringLiteral("Valutazioni"),
                    QStringLiteral("IdAlunno, IdVerifica, Data, Punteggio, NumComputer, "
                                   "Soluzione")) +
               QStringList{"INSERT INTO Valutazioni VALUES (NULL, 312, '2008-03-05', 50, '4', 'y')"}
        << all << ""
        << "riga tralasciata, IdAlunno «», Data «2008-03-05»: ";
}

// The class is listed and the test looked up; the check warns with what the
// register holds; the export gives every other row and names the bad one.
void TestBadValues::inTheRegister()
{
    QFETCH(QStringList, damage);
    QFETCH(int, listed);
    QFETCH(QString, warning);
    QFETCH(QString, leftOut);
    // A student left out of the list is logged for the teacher.
    if (damage.join(u' ').contains(QLatin1String("Senza Codice")))
        QTest::ignoreMessage(QtWarningMsg,
                             "elenco della classe: Senza Codice tralasciato, IdAlunno non è un "
                             "codice");
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    // The good result of student 104 goes in before the damage, so a table remade by loosened
    // carries it along, and the export has one sound row to give in each case.
    fx.exec(fx.primaryFile(),
            QStringList{"INSERT INTO Valutazioni VALUES (104, 312, '2008-03-01', 80, '2', 'a')"} +
                damage);
    QStringList shown;
    MessageBox::setObserver([&](const MessageBox::Shown &box) { shown << box.text; });
    MessageBox::presetAnswers({MessageBox::Answer::Ok, MessageBox::Answer::Ok});

    Module1::preparaVerifica();
    auto *names = Forms::get<frmAbout>().control<QComboBox>(QStringLiteral("CmbNomeALunno"));
    QCOMPARE(names->count(), listed);
    QCOMPARE(names->findText(QStringLiteral("Senza Codice")), -1);
    QCOMPARE(Forms::get<frmAbout>().control<QLabel>(QStringLiteral("LblEsercizio"))->text(),
             Catasto);
    // No box may have appeared up to here: bad values must not interrupt the login.
    QCOMPARE(shown, QStringList());

    // Does by hand what choosing a name does: the code kept with the list entry goes to the
    // panel's label, where the check looks for it. For Bianchi Niccolò that is 103, the student of
    // the ieri row.
    names->setCurrentIndex(names->findText(QStringLiteral("Bianchi Niccolò")));
    Forms::get<frmValutazione>()
        .control<QLabel>(QStringLiteral("lblCodiceALunno"))
        ->setText(names->currentData().toString());
    Module1::controllaVerificaEffettuata();
    QCOMPARE(shown, warning.isEmpty() ? QStringList() : QStringList{warning});

    const RegistroRun run =
        registro({QStringLiteral("results"), fx.primaryFile(), QStringLiteral("312")});
    // A row left out does not make the export fail: the status stays 0 and the row is named on
    // stderr.
    QCOMPARE(run.status, 0);
    const Csv::Table table = Csv::read(run.out);
    // One line ahead of the results and the good result at index 1; a damaged row that slipped
    // through would make three.
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.rows[1].fields.mid(0, 4),
             (QStringList{"Esposito Mattia", "104", "2008-03-01", "80"}));
    // The single newline proves that one row was left out and nothing else was reported. Only the
    // start of the line is compared; the reason after it is free.
    if (leftOut.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.startsWith("registro results: " + leftOut) && run.err.count(u'\n') == 1,
                 qPrintable(run.err));
}

void TestBadValues::testCodeAndLock_data()
{
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<QString>("bloccato");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("exit");
    const QString locked = QStringLiteral("BOX 2|L'esercizio è Bloccato per la valutazione. Può "
                                          "essere sbloccato solo dal Prof.Morvento\n");
    // In each of these names one of the first three characters is missing or not a digit: 9.5x
    // starts like a number but has a point, and 31 is one digit short. The test is left unlocked,
    // so the name alone must stop the run.
    for (const char *name : {"Copia di 312ProgettazioneDB", "abcProgettazioneDB", "9.5x", "31"})
        QTest::newRow(name) << name << "0"
                            << QStringLiteral("BOX 2|Il nome del programma (%1) non comincia con "
                                              "le tre cifre del codice della verifica: il "
                                              "programma non può continuare.\n")
                                   .arg(QString::fromUtf8(name))
                            << int(Program::ExitCode::NoTestCode);
    for (const char *yes : {"sì", "Sì", "SI", "1"})
        QTest::newRow(yes) << "312ProgettazioneDB" << yes << locked
                           << int(Program::ExitCode::TestLocked);
    // The counterpart of the rows above: with a good name and an unlocked test the child reaches
    // the login and shows no box.
    QTest::newRow("no") << "312ProgettazioneDB"
                        << "no"
                        << "LOGIN\n"
                        << int(Program::ExitCode::Done);
}

// A name without a test code ends before the login with one message, rather
// than lose every result; 'sì' in any case locks.
void TestBadValues::testCodeAndLock()
{
    QFETCH(QString, exeName);
    QFETCH(QString, bloccato);
    QFETCH(QString, out);
    QFETCH(int, exit);
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    fx.exec(fx.primaryFile(),
            {"UPDATE Verifiche SET bloccato = '" + bloccato + "' WHERE IdVerifica IN (312, 10)",
             "INSERT INTO Verifiche VALUES (10, 'Dieci', 1, 1, 0)"});
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUVA_EXE_NAME"), exeName);
    const Child::Result r = Child::start(QStringLiteral("untilTheLogin"), env, {}, 20000);
    // Checked before the exit code, which means nothing if the child never ran or crashed.
    QVERIFY2(r.started && !r.crashed, r.err.constData());
    QCOMPARE(r.exitCode, exit);
    QCOMPARE(QString::fromUtf8(r.out), out);
}

VUVA_TEST_MAIN(TestBadValues)
#include "tst_badvalues.moc"
