#include "app/localrecord.h"
#include "platform/program.h"
#include "register/make.h"
#include "tests/e2e/student.h"
#include "tests/e2e/xsession.h"
#include "tests/register/lockholder.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Rows =
    QStringLiteral("SELECT IdAlunno || '|' || IdVerifica || '|' || Punteggio || '|' || NumComputer "
                   "FROM Valutazioni ORDER BY IdAlunno");
const QString Kept = QStringLiteral(
    "SELECT student || '|' || test || '|' || score || '|' || computer || '|' || name "
    "FROM results WHERE refused IS NULL");
} // namespace

// The built program at a computer whose register another computer is writing
// when the result is stored: the wait (the program's own thirty seconds),
// then the retry question, answered as a student would.
class TestE2eBusy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void yesOnceTheRegisterIsFree();
    void noKeepsTheResultForTheNextStart();
    void nextStartDeliversIt();

private:
    // Signs in, takes the register's lock once the test is under way, skips
    // the questions; returns the retry question's window, or 0.
    qulonglong storeWhileBusy(Running &run, const QString &student, const QString &computer);
    void closeThePanel(Running &run, Program::ExitCode expected = Program::ExitCode::Done);

    std::unique_ptr<XSession> x;
    QTemporaryDir classroom;
    std::unique_ptr<Computer> computer;
    std::unique_ptr<LockHolder> other;
    qulonglong panel = 0;
};

void TestE2eBusy::initTestCase()
{
    x = std::make_unique<XSession>();
    QVERIFY2(x->isUp(), "Xvfb did not start");
    computer = std::make_unique<Computer>(classroom.path());
    QVERIFY(RegistroNuovo::create(computer->primaryFile(), true).isEmpty());
}

qulonglong TestE2eBusy::storeWhileBusy(Running &run, const QString &student,
                                       const QString &computerNumber)
{
    if (!run.started() || !Student::signIn(*x, student, computerNumber))
        return 0;
    // The previous-attempt check is over once the first question shows.
    if (!x->waitForWindow(Student::questionTitle(1)))
        return 0;
    panel = x->waitForWindow(Student::ProgramTitle);
    other = std::make_unique<LockHolder>(computer->primaryFile(), LockHolder::Kind::Exclusive);
    if (!other->held() || !Student::skipAll(*x))
        return 0;
    // The question comes over the panel, under the program's title.
    for (int waited = 0; waited < 60000; waited += 250) {
        for (const qulonglong w : x->windows(Student::ProgramTitle))
            if (w != panel)
                return w;
        QTest::qWait(250);
    }
    return 0;
}

void TestE2eBusy::closeThePanel(Running &run, Program::ExitCode expected)
{
    QVERIFY(Student::closeAway(*x, panel));
    const int status = run.exitStatus();
    QVERIFY2(status == int(expected), qPrintable(run.output()));
}

void TestE2eBusy::yesOnceTheRegisterIsFree()
{
    Running run(*x, *computer);
    const qulonglong question = storeWhileBusy(run, QStringLiteral("Bianchi"), QStringLiteral("7"));
    QVERIFY(question);
    QVERIFY(other->release());
    x->activate(question);
    x->key(QStringLiteral("Return")); // "Sì", the default
    QVERIFY(x->waitUntilGone(question));
    QTRY_COMPARE_WITH_TIMEOUT(Student::column(computer->primaryFile(), Rows),
                              QVariantList{QStringLiteral("103|312|0|7")}, 20000);
    closeThePanel(run);
    QVERIFY(!QFile::exists(computer->pendingFile()));
}

void TestE2eBusy::noKeepsTheResultForTheNextStart()
{
    Running run(*x, *computer);
    const qulonglong question = storeWhileBusy(run, QStringLiteral("Rossi"), QStringLiteral("2"));
    QVERIFY(question);
    x->activate(question);
    x->key(QStringLiteral("Tab")); // to "No"
    x->key(QStringLiteral("space"));
    QVERIFY(x->waitUntilGone(question));
    // Why it could not be stored, then the panel says where the result is.
    qulonglong why = 0;
    QTRY_VERIFY_WITH_TIMEOUT((why =
                                  [&] {
                                      for (const qulonglong w : x->windows(Student::ProgramTitle))
                                          if (w != panel)
                                              return w;
                                      return qulonglong(0);
                                  }()),
                             10000);
    x->activate(why);
    x->key(QStringLiteral("Return"));
    QVERIFY(x->waitUntilGone(why));
    QTRY_COMPARE_WITH_TIMEOUT(Student::column(computer->pendingFile(), Kept),
                              QVariantList{QStringLiteral("101|312|0|2|Rossi Giulia")}, 10000);
    other.reset();
    // Not in the register yet: the ending says so.
    closeThePanel(run, Program::ExitCode::NotStored);
    QCOMPARE(Student::column(computer->primaryFile(), Rows),
             QVariantList{QStringLiteral("103|312|0|7")});
}

// The guest's run on that computer, with the register free again.
void TestE2eBusy::nextStartDeliversIt()
{
    Running run(*x, *computer);
    QVERIFY(run.started());
    QVERIFY(Student::signIn(*x, QStringLiteral("ospite"), QStringLiteral("2")));
    QVERIFY(Student::skipAll(*x));
    panel = x->waitForWindow(Student::ProgramTitle);
    QTRY_COMPARE_WITH_TIMEOUT(computer->localFile().size(), 3 * LocalRecord::Size, 20000);
    closeThePanel(run);
    QCOMPARE(Student::column(computer->primaryFile(), Rows),
             (QVariantList{QStringLiteral("101|312|0|2"), QStringLiteral("103|312|0|7")}));
    QCOMPARE(
        Student::column(computer->pendingFile(), QStringLiteral("SELECT count(*) FROM results")),
        QVariantList{0});
}

QTEST_GUILESS_MAIN(TestE2eBusy)
#include "tst_e2e_busy.moc"
