/*
 * Plays whole sessions of the program, from Module1::Main() to the panel, against one register
 * that is kept from run to run. threeRuns() makes the register and a folder for the results file,
 * then calls the helpers in a fixed order: each later one counts on the row the first student
 * left. The helpers that run the program queue their clicks in a ModalScript before Main(),
 * because Main() works through its windows before it returns. freshRun() between them resets the
 * interface, the clock and the program's name, like a new start.
 */
#include "app/localrecord.h"
#include "app/module1.h"
#include "core/clock.h"
#include "platform/program.h"
#include "teacher/csv.h"
#include "tests/login/login.h"
#include "tests/questions/rightanswers.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "tests/teacher/answerstrings.h"
#include "windows/panel/frmvalutazione.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// A Friday, seen in three forms: 2026-12-18 in the register, 18/12/26 in the warning box, and
// "ven, dic 18 2026 09:30" in the local record. They must change together.
const QDateTime Now(QDate(2026, 12, 18), QTime(9, 30, 5));

QLabel *panelLabel(const char *name)
{
    return Forms::get<frmValutazione>().control<QLabel>(QString::fromLatin1(name));
}

QByteArray localFile()
{
    QFile f(QStringLiteral("VerificheCasa.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray recordOf(const QString &name, const QString &score)
{
    return LocalRecord::layout(name, QStringLiteral("VuvaDuruzozaziv"),
                               QStringLiteral("ven, dic 18 2026 09:30"), score);
}
} // namespace

// Whole runs from Main to the result on the panel, every window worked with
// clicks: a student who stores, the same student again, the guest; on the
// register file and on the server alike.
class TestWholeRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFixture::startServer(); }
    void init() { freshRun(); }
    void cleanup() { QDir::setCurrent(QCoreApplication::applicationDirPath()); }
    void cleanupTestCase()
    {
        Gui::freshRun();
        RegisterFixture::stopServer();
    }

    void threeRuns_data() { RegisterFixture::bothEngines(); }
    void threeRuns();

private:
    static void freshRun()
    {
        Gui::freshRun();
        Clock::setSource([] { return Now; });
        Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    }
    void studentStoresTheResult(const RegisterFixture &fx);
    void sameStudentAgainIsPractice(const RegisterFixture &fx);
    void guestStoresTheRecordOnly(const RegisterFixture &fx);
    void teacherTakesTheResultsOut(const RegisterFixture &fx);
};

void TestWholeRun::threeRuns()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    // The computer's results file, kept across its three runs.
    QTemporaryDir computer;
    QDir::setCurrent(computer.path());
    studentStoresTheResult(fx);
    // QCOMPARE and QVERIFY return from the helper in which they fail, not from threeRuns().
    // Without this check the next run would start from a state that was not reached.
    if (QTest::currentTestFailed())
        return;
    freshRun();
    sameStudentAgainIsPractice(fx);
    if (QTest::currentTestFailed())
        return;
    freshRun();
    guestStoresTheRecordOnly(fx);
    // The export below is given the path of the register file, so it applies to the file engine
    // alone.
    if (QTest::currentTestFailed() || server)
        return;
    teacherTakesTheResultsOut(fx);
}

// The teacher takes the day's results out for a spreadsheet: one row, one
// column per question.
void TestWholeRun::teacherTakesTheResultsOut(const RegisterFixture &fx)
{
    QProcess registro;
    registro.start(QStringLiteral(REGISTRO_EXE),
                   {QStringLiteral("results"), fx.primaryFile(), QStringLiteral("312")});
    QVERIFY(registro.waitForFinished(30000));
    QCOMPARE(registro.exitCode(), 0);
    const Csv::Table table = Csv::read(registro.readAllStandardOutput());
    QVERIFY(table.ok());
    // Two rows are the heading and the one stored result; the practice run and the guest have
    // added none. From the sixth field on there is one answer per question.
    QCOMPARE(table.rows.size(), 2);
    const QStringList row = table.rows[1].fields;
    QCOMPARE(row.mid(0, 5), (QStringList{"Bianchi Niccolò", "103", "2026-12-18", "100", "7"}));
    QCOMPARE(row.mid(5), AnswerStrings::AllRightAnswers);
}

void TestWholeRun::studentStoresTheResult(const RegisterFixture &fx)
{
    Gui::ModalScript script;
    Login::signIn(script, QStringLiteral("Bianchi Niccolò"), QStringLiteral("7"));
    RightAnswers::script(script);

    Module1::Main();

    QVERIFY(script.finished());
    QCOMPARE(fx.columnPrimary("SELECT IdAlunno || '|' || IdVerifica || '|' || Data || '|' || "
                              "Punteggio || '|' || NumComputer FROM Valutazioni"),
             QVariantList{"103|312|2026-12-18|100|7"});
    QCOMPARE(fx.columnPrimary("SELECT Soluzione FROM Valutazioni"),
             QVariantList{RightAnswers::Answers});
    QCOMPARE(localFile(), recordOf("Bianchi Niccolò", "100"));
    QCOMPARE(panelLabel("lblDatiMemorizzati")->text(), "MEMORIZZAZIONE DATI COMPLETATA");
    QCOMPARE(panelLabel("lblNomeALunno")->text(), "Bianchi Niccolò");
    QCOMPARE(panelLabel("LblNumeroGiusti")->text(), "Peso Risposte Giuste sul totale: 35/35");
    // The count-up reaches the score and the panel settles at its result height.
    QTRY_COMPARE_WITH_TIMEOUT(panelLabel("lblPunteggio")->text(), "100", 30000);
    // 3600 / 15 is 240 pixels. The panel gets there over time, so the height is polled and not
    // compared once.
    QTRY_COMPARE(Forms::get<frmValutazione>().frameGeometry().height(), 3600 / 15);
}

void TestWholeRun::sameStudentAgainIsPractice(const RegisterFixture &fx)
{
    QString warning;
    Gui::ModalScript script;
    // Signs in at computer 3, so that the 7 in the warning can only have come from the stored row.
    Login::signIn(script, QStringLiteral("Bianchi Niccolò"), QStringLiteral("3"));
    script.then([&](QWidget *box) {
        warning = Gui::boxText(box);
        Gui::click(Gui::button(box, QStringLiteral("OK")));
    });
    // Confirms the five questions with nothing chosen, hence the score of 0 in the second record.
    script.confirm(5);

    Module1::Main();

    QVERIFY(script.finished());
    QCOMPARE(warning,
             "La verifica è stata già effettuata da Bianchi Niccolò in data 18/12/26\n"
             "dal computer n° 7\n"
             "puoi solo farla per esercitazione ma il tuo punteggio non verrà registrato!");
    // The first result stays as it was.
    QCOMPARE(fx.columnPrimary("SELECT Punteggio || '|' || NumComputer FROM Valutazioni"),
             QVariantList{"100|7"});
    QCOMPARE(panelLabel("lblDatiMemorizzati")->text(),
             "I DATI NON VERRANNO REGISTRATI PERCHE' AVEVI GIA' EFFETTUATO LA PROVA!");
    // The practice run still adds its local record, after the first and with score 0, though the
    // register takes nothing.
    QCOMPARE(localFile(), recordOf("Bianchi Niccolò", "100") + recordOf("Bianchi Niccolò", "0"));
}

void TestWholeRun::guestStoresTheRecordOnly(const RegisterFixture &fx)
{
    Gui::ModalScript script;
    Login::signIn(script, QStringLiteral("ospite"), QStringLiteral("SERVER"));
    script.confirm(5);

    Module1::Main();

    QVERIFY(script.finished());
    QCOMPARE(fx.columnPrimary("SELECT count(*) FROM Valutazioni").value(0).toInt(), 1);
    QCOMPARE(panelLabel("lblDatiMemorizzati")->text(),
             "I DATI NON VERRANNO REGISTRATI PERCHE' SEI OSPITE");
    // The last 100 bytes are one record, so this reads the guest's and leaves aside the two
    // written before it.
    QCOMPARE(localFile().right(100), recordOf("ospite", "0"));
}

VUVA_TEST_MAIN(TestWholeRun)
#include "tst_wholerun.moc"
