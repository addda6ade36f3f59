/*
 * Starts the built program on a virtual display, signs a student in, answers or skips the
 * questions, and compares what is left in the register and the local file with the values
 * expected. A test starts a Running on a Computer, works its windows through Student and XSession,
 * and reads the files once the program has ended. The first three tests build on one another: the
 * local file grows by one record in each, while the register keeps the single row of the first.
 * The last two have a folder of their own, so their registers stay apart from the shared one.
 */
#include "app/localrecord.h"
#include "register/make.h"
#include "tests/e2e/student.h"
#include "tests/e2e/xsession.h"
#include "tests/questions/rightanswers.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Joins five columns into one text, so that a whole row is compared at once, as in
// 103|312|date|100|7. There is no ORDER BY: the tests that use it expect a single row.
const QString Rows = QStringLiteral(
    "SELECT IdAlunno || '|' || IdVerifica || '|' || Data || '|' || Punteggio || '|' || "
    "NumComputer FROM Valutazioni");

// The record a run that ended between `from` and now leaves (the minute may
// turn meanwhile).
bool isRecordOf(const QByteArray &record, const QString &name, const QString &score,
                const QDateTime &from)
{
    // Two layouts are tried, one for each end of the interval: with `from` at 10:04 and now at
    // 10:05, a record of either minute matches. The comparison is exact, so `record` must hold one
    // record and nothing after it.
    for (const QDateTime &when : {from, QDateTime::currentDateTime()})
        if (record == LocalRecord::layout(name, QStringLiteral("VuvaDuruzozaziv"),
                                          LocalRecord::dateTimeField(when), score))
            return true;
    return false;
}

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}
} // namespace

// The built program, run as a classroom runs it: real windows on a real X
// display, real clicks, keys and drags. The first three runs share one
// computer and its register, as one student after another does.
class TestE2eRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs the slots in this order, and the next two need it: the practice run expects the
    // row stored here, and the record counts 1, 2 and 3 go on from one test to the next.
    void studentStoresTheResult();
    void sameStudentAgainIsPractice();
    void guestLeavesTheRecordOnly();
    void lockedTestStops();
    void fallbackRegisterTakesTheRow();

private:
    // Waits for the local file to grow to `records` records, then closes
    // the panel and expects a clean end.
    void finishAtThePanel(Running &run, int records);

    // Held by pointer because it is made in initTestCase(), where a display that fails to start
    // can be reported; a failure there keeps the tests from running.
    std::unique_ptr<XSession> x;
    QTemporaryDir classroom;
    std::unique_ptr<Computer> computer;
};

void TestE2eRun::initTestCase()
{
    x = std::make_unique<XSession>();
    QVERIFY2(x->isUp(), "Xvfb did not start");
    computer = std::make_unique<Computer>(classroom.path());
    QVERIFY(RegistroNuovo::create(computer->primaryFile(), true).isEmpty());
}

void TestE2eRun::finishAtThePanel(Running &run, int records)
{
    // The record is awaited before the panel is touched, so the program is not closed while the
    // result is still being written.
    QTRY_COMPARE_WITH_TIMEOUT(computer->localFile().size(), records * LocalRecord::Size, 20000);
    const qulonglong panel = x->waitForWindow(Student::ProgramTitle);
    QVERIFY(panel);
    QVERIFY(Student::closeAway(*x, panel));
    // Fetched in a statement of its own, so that exitStatus() is called before output() whatever
    // the macro does with its arguments.
    const int status = run.exitStatus();
    QVERIFY2(status == 0, qPrintable(run.output()));
}

void TestE2eRun::studentStoresTheResult()
{
    Running run(*x, *computer);
    QVERIFY(run.started());
    QVERIFY(Student::signIn(*x, QStringLiteral("Bianchi"), QStringLiteral("7")));
    // Taken before the first answer, so it cannot be later than the time in the record.
    const QDateTime from = QDateTime::currentDateTime();
    QVERIFY(Student::answerRight(*x));
    finishAtThePanel(run, 1);
    // A failed check inside finishAtThePanel() returns from that method only; without this test
    // the checks below would run on an unfinished result.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(Student::column(computer->primaryFile(), Rows),
             QVariantList{QStringLiteral("103|312|%1|100|7").arg(today())});
    QCOMPARE(Student::column(computer->primaryFile(),
                             QStringLiteral("SELECT Soluzione FROM Valutazioni")),
             QVariantList{RightAnswers::Answers});
    QVERIFY(isRecordOf(computer->localFile(), QStringLiteral("Bianchi Niccolò"),
                       QStringLiteral("100"), from));
}

void TestE2eRun::sameStudentAgainIsPractice()
{
    Running run(*x, *computer);
    QVERIFY(run.started());
    QVERIFY(Student::signIn(*x, QStringLiteral("Bianchi"), QStringLiteral("3")));
    // The warning comes before the panel shows: the only window of that title.
    const qulonglong warning = x->waitForWindow(Student::ProgramTitle);
    QVERIFY(warning);
    // The program waits at the message: no question may be open before it is confirmed.
    QVERIFY(x->windows(Student::questionTitle(1)).isEmpty());
    x->activate(warning);
    x->key(QStringLiteral("Return"));
    QVERIFY(x->waitUntilGone(warning));
    const QDateTime from = QDateTime::currentDateTime();
    QVERIFY(Student::skipAll(*x));
    finishAtThePanel(run, 2);
    if (QTest::currentTestFailed())
        return;

    // The register refused the second result; the first one stays.
    QCOMPARE(Student::column(computer->primaryFile(), Rows),
             QVariantList{QStringLiteral("103|312|%1|100|7").arg(today())});
    // Skips the first run's record, leaving just this one; the offset has to agree with
    // LocalRecord::Size.
    QVERIFY(isRecordOf(computer->localFile().mid(100), QStringLiteral("Bianchi Niccolò"),
                       QStringLiteral("0"), from));
}

void TestE2eRun::guestLeavesTheRecordOnly()
{
    Running run(*x, *computer);
    QVERIFY(run.started());
    QVERIFY(Student::signIn(*x, QStringLiteral("ospite"), QStringLiteral("SERVER")));
    const QDateTime from = QDateTime::currentDateTime();
    QVERIFY(Student::skipAll(*x));
    finishAtThePanel(run, 3);
    if (QTest::currentTestFailed())
        return;

    // The one row counted is the one from studentStoresTheResult(); the guest adds none.
    QCOMPARE(Student::column(computer->primaryFile(),
                             QStringLiteral("SELECT count(*) FROM Valutazioni")),
             QVariantList{1});
    QVERIFY(isRecordOf(computer->localFile().mid(200), QStringLiteral("ospite"),
                       QStringLiteral("0"), from));
}

void TestE2eRun::lockedTestStops()
{
    QTemporaryDir folder;
    Computer locked(folder.path());
    QVERIFY(RegistroNuovo::create(locked.primaryFile(), true).isEmpty());
    QVERIFY(
        Student::exec(locked.primaryFile(),
                      QStringLiteral("UPDATE Verifiche SET bloccato = 1 WHERE IdVerifica = 312")));

    Running run(*x, locked);
    QVERIFY(run.started());
    // The first window is the stop message, before any login.
    const qulonglong first =
        x->waitForWindow(QStringLiteral("^(VuvaDuruzozaziv|312ProgettazioneDB)$"), 30000);
    QVERIFY(first);
    QCOMPARE(x->title(first), QStringLiteral("VuvaDuruzozaziv"));
    x->activate(first);
    x->key(QStringLiteral("Return"));
    QCOMPARE(run.exitStatus(), 4); // the test is locked
    // Checked after the exit, when the program can no longer open a window or write a file.
    QVERIFY(x->windows(Student::LoginTitle).isEmpty());
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("VerificheCasa.txt"))));
}

void TestE2eRun::fallbackRegisterTakesTheRow()
{
    QTemporaryDir folder;
    Computer away(folder.path());
    // Only the fallback register is created; the last check makes sure the program did not create
    // the primary one.
    QVERIFY(RegistroNuovo::create(away.fallbackFile(), true).isEmpty());

    Running run(*x, away);
    QVERIFY(run.started());
    // No message: the first window is the login.
    const qulonglong first =
        x->waitForWindow(QStringLiteral("^(VuvaDuruzozaziv|312ProgettazioneDB)$"), 30000);
    QVERIFY(first);
    QCOMPARE(x->title(first), QStringLiteral("312ProgettazioneDB"));
    QVERIFY(Student::signIn(*x, QStringLiteral("Rossi"), QStringLiteral("2")));
    QVERIFY(Student::skipAll(*x));
    // The steps of finishAtThePanel() are written out here because that method looks at the shared
    // computer's local file.
    QTRY_COMPARE_WITH_TIMEOUT(away.localFile().size(), LocalRecord::Size, 20000);
    const qulonglong panel = x->waitForWindow(Student::ProgramTitle);
    QVERIFY(Student::closeAway(*x, panel));
    const int status = run.exitStatus();
    QVERIFY2(status == 0, qPrintable(run.output()));

    QCOMPARE(Student::column(away.fallbackFile(), Rows),
             QVariantList{QStringLiteral("101|312|%1|0|2").arg(today())});
    QVERIFY(!QFile::exists(away.primaryFile()));
}

QTEST_GUILESS_MAIN(TestE2eRun)
#include "tst_e2e_run.moc"
