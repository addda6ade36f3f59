/*
 * Puts another user in the way of the register, as a locked or moved file or a full or locked
 * server, and checks what the student is asked and where the result ends up. Three moments are
 * covered: the start-up, the check for an earlier attempt and the storage, plus the next run that
 * delivers a kept result. An Obstacle makes the fault and the box observer releases it when the
 * retry question appears, so Yes finds the register free. The start-up cases run in a child
 * process because the program may end there.
 */
#include "app/module1.h"
#include "core/clock.h"
#include "platform/form.h"
#include "platform/program.h"
#include "register/make.h"
#include "register/pendingqueue.h"
#include "tests/app/registerfaults.h"
#include "tests/app/storagerun.h"
#include "tests/login/login.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>

using namespace RegisterFaults;
// Lets a Fault travel through addColumn and QFETCH as a QVariant.
Q_DECLARE_METATYPE(RegisterFaults::Fault)

namespace {
// A day the server takes for a result's: within the last year, not ahead.
const QDateTime Now(QDate::currentDate().addDays(-2), QTime(10, 15, 42));
// The observers compare a box's text with this whole string to decide when to release the fault.
// If the wording differs, the obstacle stays and the Yes cases fail.
const QString Retry =
    QStringLiteral("non è possibile connettersi con il database del server, riprova?");
const QString Stored = QStringLiteral("MEMORIZZAZIONE DATI COMPLETATA");
const QString Kept =
    QStringLiteral("I DATI RESTANO SU QUESTO COMPUTER: VERRANNO REGISTRATI AL PROSSIMO AVVIO");
const QString Locked = QStringLiteral("L'esercizio è Bloccato per la valutazione. Può essere "
                                      "sbloccato solo dal Prof.Morvento");
// What a busy register tells after the retry question was answered No.
const QString FileBusy = QStringLiteral("Il registro «");
// Only the beginning is compared, since the name of the register follows.
const QString ServerFull = QStringLiteral("Il server del registro «");

// Opens the queue anew on each call, so the result shows what is in the folder now.
QList<Pending::Entry> queued()
{
    return Pending::Queue(Pending::Queue::defaultFolder()).entries();
}

// One text per row, such as "105|312|57|7" for pupil, test, score and computer. Sorting by pupil
// keeps the comparison independent of the order of insertion.
QStringList rowsIn(const Classroom &room)
{
    QStringList rows;
    for (const QVariant &v : room.column(
             QStringLiteral("SELECT IdAlunno || '|' || IdVerifica || '|' || Punteggio || '|' || "
                            "NumComputer FROM Valutazioni ORDER BY IdAlunno")))
        rows << v.toString();
    return rows;
}

// The start-up checks of a computer whose register another one is in the way
// of: the fault is made here, let go when the student answers Yes; every box
// and what the login would list go to stdout.
int startUpChild()
{
    // Set here as well, because the child is a process of its own and does not get the value from
    // the parent's init().
    Registro::setBusyTimeout(std::chrono::milliseconds(1000));
    const bool yes = qEnvironmentVariable("VUVA_ANSWER") == QLatin1String("yes");
    Program::setExeName(qEnvironmentVariable("VUVA_EXE_NAME"));
    // The last argument names the class list, so a table lock hits what the start-up has to read.
    // The fault itself comes as the number of its enumerator.
    Obstacle obstacle(qEnvironmentVariable("VUVA_FILE"), qEnvironmentVariable("VUVA_ADMIN_URI"),
                      Fault(qEnvironmentVariableIntValue("VUVA_FAULT")),
                      QStringLiteral("\"elencoALunni5°Attuale\""));
    // The first answer is for the retry question. The two Oks cover messages that may follow, such
    // as the one about the locked test.
    MessageBox::presetAnswers({yes ? MessageBox::Answer::Yes : MessageBox::Answer::No,
                               MessageBox::Answer::Ok, MessageBox::Answer::Ok});
    // Printed and flushed before anything else, so that the parent gets the text even if the run
    // ends right after the box.
    MessageBox::setObserver([&](const MessageBox::Shown &box) {
        std::printf("BOX %s\n", box.text.toUtf8().constData());
        std::fflush(stdout);
        if (box.text == Retry && yes)
            obstacle.release();
    });
    // Does not come back when the run is refused: the cases for No and for the locked test expect
    // no LISTED line and an exit code other than Done.
    Module1::preparaVerifica();
    auto &login = Forms::get<frmAbout>();
    std::printf("LISTED %d\nEXERCISE %s\n",
                login.control<QComboBox>(QStringLiteral("CmbNomeALunno"))->count(),
                login.control<QLabel>(QStringLiteral("LblEsercizio"))->text().toUtf8().constData());
    return 0;
}
} // namespace

// startUp() starts the child by this name.
VUVA_CHILD(startUp)
{
    return startUpChild();
}

// Another computer in the register's way at the start, at storage, and the
// next run on the computer that had to keep its result.
class TestRegisterFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { startSmallServer(); }
    void cleanupTestCase()
    {
        Gui::freshRun();
        smallServer().reset();
    }
    void init()
    {
        Gui::freshRun();
        // Now is worked out once when the program starts, so each result of the run carries the
        // same date, even past midnight.
        Clock::setSource([] { return Now; });
        Program::setExeName(QStringLiteral("312ProgettazioneDB"));
        // One second in place of the 30 that cleanup() puts back, so a busy register soon leads to
        // the question.
        Registro::setBusyTimeout(std::chrono::milliseconds(1000));
        work = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(work->path());
    }
    void cleanup()
    {
        Registro::setBusyTimeout(std::chrono::milliseconds(30000));
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    }

    void storage_data();
    void storage();
    void startUp_data();
    void startUp();
    void previousAttemptCheck_data();
    void previousAttemptCheck();
    // The test reads a single column, "server", so it runs once for a file and once for a server.
    void nextRunDeliversWhatWasKept_data() { RegisterFixture::bothEngines(); }
    void nextRunDeliversWhatWasKept();

private:
    std::unique_ptr<QTemporaryDir> work;
};

// Each of the six faults gives two rows. Yes expects one box, the stored row and an empty queue;
// No expects a second box, no row and one queued entry.
void TestRegisterFaults::storage_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("yes");          // Yes once the fault is gone, else No
    QTest::addColumn<QStringList>("asked"); // the start of each box's text
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("queued");
    const QStringList row{QStringLiteral("105|312|57|7")};
    const struct
    {
        const char *name;
        bool server;
        Fault fault;
        // The start of the message shown after No, which differs with the kind of register and
        // fault.
        QString told; // after No
    } faults[] = {
        {"file: another computer writing", false, Fault::ExclusiveLock, FileBusy},
        {"file: another computer about to write", false, Fault::ReservedLock, FileBusy},
        {"file: another computer reading for long", false, Fault::ReadTransaction, FileBusy},
        {"file: moved away between open and insert", false, Fault::FileMoved,
         QStringLiteral("Il registro «")},
        {"server: every connection taken", true, Fault::ConnectionLimit, ServerFull},
        {"server: the table held by another session", true, Fault::TableLocked,
         QStringLiteral("Il registro sul server «")},
    };
    for (const auto &f : faults) {
        QTest::addRow("%s, Yes once it is gone", f.name)
            << f.server << f.fault << true << QStringList{Retry} << row << false;
        QTest::addRow("%s, No", f.name)
            << f.server << f.fault << false << QStringList{Retry, f.told} << QStringList() << true;
    }
}

// The student is asked, never told "already done"; Yes stores the row from a
// clean connection, No keeps the whole row on the computer.
void TestRegisterFaults::storage()
{
    QFETCH(bool, server);
    QFETCH(Fault, fault);
    QFETCH(bool, yes);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, stored);
    QFETCH(bool, queued);
    Classroom room(server);
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    // Made after the classroom and the run are ready, so that the fault meets only the storage
    // under test.
    Obstacle obstacle(room, fault);
    run.answer({yes ? MessageBox::Answer::Yes : MessageBox::Answer::No, MessageBox::Answer::Ok,
                MessageBox::Answer::Ok});
    run.onBox = [&](const MessageBox::Shown &box) {
        if (box.text == Retry && yes)
            obstacle.release();
    };

    Module1::registraRisultato();
    // After No the fault is still in place and would also hinder rowsIn() below. After Yes this is
    // a second release, so release() has to bear being called twice.
    obstacle.release();

    // The count comes first because the loop below indexes shown by the length of asked.
    QCOMPARE(run.shown.size(), asked.size());
    for (qsizetype i = 0; i < asked.size(); ++i)
        QVERIFY2(run.shown[i].text.startsWith(asked[i]), qPrintable(run.shown[i].text));
    QCOMPARE(rowsIn(room), stored);
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), queued ? Kept : Stored);
    // The :: reaches the function above, which the fetched bool of the same name hides here.
    const QList<Pending::Entry> kept = ::queued();
    QCOMPARE(kept.size(), queued ? 1 : 0);
    if (queued) {
        const Pending::Result &r = kept[0].result;
        // The whole result has to survive, with the day of the test and the answer string, since a
        // later run delivers it from this entry alone.
        QCOMPARE(QVariantList({r.student, r.test, r.date, r.score, r.computer, r.answers, r.name}),
                 QVariantList({105, 312, Now.date(), 57, QStringLiteral("7"),
                               Module1::StringaSoluzione, QStringLiteral("Bianchi Niccolò")}));
        // No refusal is noted, because the register was out of reach and never turned the row
        // down.
        QVERIFY(kept[0].refusal.isEmpty());
    }
}

// Each row gives the complete stdout of the child. "BOX" lines come from its observer, and
// "LISTED" and "EXERCISE" appear only if the start-up checks let the run go on.
void TestRegisterFaults::startUp_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("exit");
    const int done = int(Program::ExitCode::Done);
    // The underscore keeps it apart from locked, the text of the box, further down.
    const int locked_ = int(Program::ExitCode::TestLocked);
    const int noRegister = int(Program::ExitCode::NoRegister);
    // One more than the class, for the guest entry. A list with the guest alone would say 1.
    const QString listed =
        QStringLiteral("LISTED %1\nEXERCISE Catasto dei terreni: terreni, proprietari, comuni e "
                       "colture pag 120 n 4\n")
            .arg(RegistroNuovo::demoStudents().size() + 1);
    const QString retry = QStringLiteral("BOX ") + Retry + u'\n';
    const QString locked = QStringLiteral("BOX ") + Locked + u'\n';
    for (const bool server : {false, true}) {
        // One fault for each engine is enough here; the table lock has its own row at the end.
        const Fault fault = server ? Fault::ConnectionLimit : Fault::ExclusiveLock;
        const QByteArray engine = server ? "server, every connection taken: " : "file, written: ";
        QTest::newRow(engine + "Yes once it is gone, the class listed")
            << server << fault << true << "312ProgettazioneDB" << retry + listed << done;
        QTest::newRow(engine + "Yes once it is gone, the locked test stops")
            << server << fault << true << "313Biblioteca" << retry + locked << locked_;
        QTest::newRow(engine + "No ends before the login")
            << server << fault << false << "312ProgettazioneDB" << retry << noRegister;
    }
    QTest::newRow("server, class list held: the locked test stops")
        << true << Fault::TableLocked << true << "313Biblioteca" << retry + locked << locked_;
}

// A busy register at the start never lets a locked test run nor lists only
// the guest: it is waited for, then asked about.
void TestRegisterFaults::startUp()
{
    QFETCH(bool, server);
    QFETCH(Fault, fault);
    QFETCH(bool, yes);
    QFETCH(QString, exeName);
    QFETCH(QString, out);
    QFETCH(int, exit);
    // The parent only builds the register. The obstacle is made in the child, which has to release
    // it between the question and the retry.
    Classroom room(server);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUVA_FILE"), room.primaryFile());
    // Empty for a file, where there is no server to connect to.
    env.insert(QStringLiteral("VUVA_ADMIN_URI"), server ? room.adminUri() : QString());
    env.insert(QStringLiteral("VUVA_FAULT"), QString::number(int(fault)));
    env.insert(QStringLiteral("VUVA_ANSWER"), yes ? QStringLiteral("yes") : QStringLiteral("no"));
    env.insert(QStringLiteral("VUVA_EXE_NAME"), exeName);
    const Child::Result r = Child::start(QStringLiteral("startUp"), env, {}, 30000);
    QVERIFY2(r.started && !r.crashed, r.err.constData());
    QCOMPARE(r.exitCode, exit);
    // The whole output is compared, so an extra box or a missing line fails as well.
    QCOMPARE(QString::fromUtf8(r.out), out);
}

void TestRegisterFaults::previousAttemptCheck_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("file: another computer writing") << false << Fault::ExclusiveLock;
    QTest::newRow("server: every connection taken") << true << Fault::ConnectionLimit;
    QTest::newRow("server: the results held by another session") << true << Fault::TableLocked;
}

// Busy at the check: asked, and Yes once it is free finds the stored result.
void TestRegisterFaults::previousAttemptCheck()
{
    QFETCH(bool, server);
    QFETCH(Fault, fault);
    Classroom room(server);
    // An earlier attempt by the same pupil at the same test, but from computer 3. Its date and
    // computer come back in the message checked at the end.
    room.exec({"INSERT INTO Valutazioni VALUES (105, 312, '2008-03-05', 57, '3', 'x')"});
    // The login is never shown here, so the name, the pupil's code and the test code it would
    // leave behind are filled in by hand.
    auto *names = Forms::get<frmAbout>().control<QComboBox>(QStringLiteral("CmbNomeALunno"));
    names->addItem(QStringLiteral("Bianchi Niccolò"), 105);
    names->setCurrentIndex(names->count() - 1);
    StorageRun::label("lblCodiceALunno")->setText(QStringLiteral("105"));
    Module1::StringaConnessione = Registro::primaryDataSource();
    Module1::CodiceVerifica = QStringLiteral("312");
    Obstacle obstacle(room, fault);
    QStringList shown;
    // Yes to the retry, then Ok to the message about the earlier attempt.
    MessageBox::presetAnswers({MessageBox::Answer::Yes, MessageBox::Answer::Ok});
    MessageBox::setObserver([&](const MessageBox::Shown &box) {
        shown << box.text;
        if (box.text == Retry)
            obstacle.release();
    });

    Module1::controllaVerificaEffettuata();

    // Exactly two boxes: the question once, then the attempt found. A third would mean that the
    // retry met the fault again.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], Retry);
    QVERIFY2(shown[1].startsWith("La verifica è stata già effettuata da Bianchi Niccolò in data "
                                 "05/03/08\r\ndal computer n° 3"),
             qPrintable(shown[1]));
}

// The result kept by one run goes in, silently, at the next start on that
// computer, whoever takes the next test.
void TestRegisterFaults::nextRunDeliversWhatWasKept()
{
    QFETCH(bool, server);
    Classroom room(server);
    {
        // The block ends the first run and its obstacle before the second run begins.
        StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
        Obstacle obstacle(room, server ? Fault::ConnectionLimit : Fault::ExclusiveLock);
        // No to the retry, then Ok to the message that the register is busy.
        run.answer({MessageBox::Answer::No, MessageBox::Answer::Ok});
        Module1::registraRisultato();
        QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Kept);
        // The next start has to find the register free, or the kept result could not be delivered.
        obstacle.release();
    }
    QCOMPARE(queued().size(), 1);

    // Clears the state of the first run. The queued entry has to outlast this, as it would outlast
    // the end of the program.
    Gui::freshRun();
    Gui::ModalScript script;
    Login::signIn(script, QStringLiteral("Rossi Giulia"), QStringLiteral("3"));
    script.confirm(5);
    Module1::Main();

    QVERIFY(script.finished());
    // The delivered row keeps its own score 57 and computer 7. The new one has score 0, as its
    // questions were confirmed without an answer, and computer 3 from this sign-in.
    QCOMPARE(rowsIn(room), (QStringList{"101|312|0|3", "105|312|57|7"}));
    QVERIFY(queued().isEmpty());
    // The label speaks of the second pupil's own result, not of the delivered one.
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Stored);
}

VUVA_TEST_MAIN(TestRegisterFaults)
#include "tst_registerfaults.moc"
