/*
 * Drives Module1::registraRisultato() to its different ends: stored, refused, kept for later, set
 * aside, or written to the local file alone. A test builds a RegisterFixture, on which a register
 * may or may not be made, then a StorageRun with the student's name and code, and queues answers
 * before the call, because the message boxes come up inside it. Afterwards it compares the boxes,
 * the rows of Valutazioni, the panel, VerificheCasa.txt or the pending queue. The clock and the
 * current folder belong to the whole process, so init() sets them before each test.
 */
#include "app/localrecord.h"
#include "app/module1.h"
#include "core/clock.h"
#include "register/errors.h"
#include "register/pendingqueue.h"
#include "tests/app/storagerun.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// The pinned time reaches the outputs in two forms: 2008-03-05 in the Data column, and "mer, mar 5
// 2008 10:15", without the seconds, in the local record. Whoever moves it must change both
// expected texts.
const QDateTime Now(QDate(2008, 3, 5), QTime(10, 15, 42));
const QString Stored = QStringLiteral("MEMORIZZAZIONE DATI COMPLETATA");
const QString Refused =
    QStringLiteral("I DATI NON VERRANNO REGISTRATI PERCHE' AVEVI GIA' EFFETTUATO LA PROVA!");
const QString Guest = QStringLiteral("I DATI NON VERRANNO REGISTRATI PERCHE' SEI OSPITE");
const QString Retry =
    QStringLiteral("non è possibile connettersi con il database del server, riprova?");
const QString Kept =
    QStringLiteral("I DATI RESTANO SU QUESTO COMPUTER: VERRANNO REGISTRATI AL PROSSIMO AVVIO");

// Opens the queue anew from its default folder, so it sees what the call left there. Entries count
// whatever their state, which is why refusedForGoodSetAside() reads the entries itself to check
// the state.
QVariantList keptStudents()
{
    QVariantList codes;
    for (const Pending::Entry &e : Pending::Queue(Pending::Queue::defaultFolder()).entries())
        codes << e.result.student;
    return codes;
}

// The expected record is made by LocalRecord::layout() itself, so the comparisons prove which
// values go in and where the record lands, not how its fields are laid out. The date text is Now
// to the minute, and 57 is the score that the stored rows show too.
QByteArray recordOf(const QString &name, const QString &score = QStringLiteral("57"))
{
    return LocalRecord::layout(name, QStringLiteral("VuvaDuruzozaziv"),
                               QStringLiteral("mer, mar 5 2008 10:15"), score);
}

QByteArray localFile()
{
    QFile f(QStringLiteral("VerificheCasa.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Folds each row into one text so that a whole row is compared at once. In SQL a NULL joined with
// || makes the whole text NULL; ifnull() keeps the row readable and shows a missing computer as
// "null", where an empty one leaves nothing between the bars.
QStringList rows(const RegisterFixture &fx)
{
    QStringList r;
    for (const QVariant &v : RegisterFixture::column(
             fx.primaryFile(), "SELECT IdAlunno || '|' || IdVerifica || '|' || Data || '|' || "
                               "Punteggio || '|' || ifnull(NumComputer, 'null') || '|' || "
                               "Soluzione FROM Valutazioni ORDER BY rowid"))
        r << v.toString();
    return r;
}

// The panel's outer height, in the pixels a height in twips comes to.
int panelHeight()
{
    return StorageRun::panel().frameGeometry().height();
}
} // namespace

// One computer of a classroom storing its result: the student's code comes
// from the environment, the outcome goes to stdout.
VUVA_CHILD(storeOne)
{
    // The mount root and the settings come from the parent's environment.
    StorageRun run(QStringLiteral("Studente"), qEnvironmentVariable("VUVA_CODE"));
    Module1::registraRisultato();
    std::printf("%s|%d\n", qPrintable(StorageRun::label("lblDatiMemorizzati")->text()),
                int(run.shown.size()));
    return 0;
}

class TestRegistraRisultato : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        Clock::setSource([] { return Now; });
        // A folder of its own for each test's results file.
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        QDir::setCurrent(work->path());
    }
    // Steps out of the temporary folder before the next init() replaces work and so deletes it;
    // the process would otherwise stand in a folder that is gone.
    void cleanup() { QDir::setCurrent(QCoreApplication::applicationDirPath()); }
    // One server for the whole class. serverGoneAndBack() must therefore leave it running, as
    // refusedForGoodSetAside() comes after it and needs it.
    void initTestCase() { RegisterFixture::startServer(); }
    void cleanupTestCase()
    {
        Gui::freshRun();
        RegisterFixture::stopServer();
    }

    void storesRowAndRecord();
    void noComputerChosenIsEmptyText();
    void secondResultRefused();
    void guestStoresTheRecordOnly();
    void recordGoesAfterTheLast_data();
    void recordGoesAfterTheLast();
    void localFileThatCannotBeWritten();
    void unreachableRegisterAsksToRetry();
    void unreachableRegisterGivenUp();
    void failedInsertIsNotReportedAsStored();
    void twoComputersAtOnce();
    void serverGoneAndBack();
    void refusedForGoodSetAside();

private:
    std::unique_ptr<QTemporaryDir> work;
};

void TestRegistraRisultato::storesRowAndRecord()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));

    Module1::registraRisultato();

    QCOMPARE(run.texts(), QStringList());
    // Student 105, test 312, the pinned date, score 57, computer 7, then the answers. These are
    // read from Module1::StringaSoluzione after the call, so the check relies on
    // registraRisultato() leaving that string as it stored it.
    QCOMPARE(rows(fx), QStringList{"105|312|2008-03-05|57|7|" + Module1::StringaSoluzione});
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Stored);
    QVERIFY(StorageRun::label("LblNumeroGiusti")->isVisibleTo(&StorageRun::panel()));
    // Integer division: 4400 / 15 is 293 pixels for a stored result, where the refused, guest and
    // failed-insert cases expect 2800 / 15, which is 186.
    QCOMPARE(panelHeight(), 4400 / 15);
    QCOMPARE(localFile(), recordOf("Bianchi Niccolò"));
}

// The register tells an empty text from a missing value.
void TestRegistraRisultato::noComputerChosenIsEmptyText()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"), QString());
    Module1::registraRisultato();
    QCOMPARE(rows(fx), QStringList{"105|312|2008-03-05|57||" + Module1::StringaSoluzione});
}

void TestRegistraRisultato::secondResultRefused()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    fx.exec(fx.primaryFile(),
            {"INSERT INTO Valutazioni VALUES (105, 312, '2008-02-01', 90, '3', 'first')"});
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));

    Module1::registraRisultato();

    QCOMPARE(run.texts(), QStringList());
    QCOMPARE(rows(fx), QStringList{"105|312|2008-02-01|90|3|first"});
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Refused);
    QVERIFY(keptStudents().isEmpty()); // already in the register: nothing to keep
    QVERIFY(!StorageRun::label("LblNumeroGiusti")->isVisibleTo(&StorageRun::panel()));
    QCOMPARE(panelHeight(), 2800 / 15);
    QCOMPARE(localFile(), recordOf("Bianchi Niccolò"));
}

void TestRegistraRisultato::guestStoresTheRecordOnly()
{
    RegisterFixture fx; // no register anywhere: the guest never asks for one
    StorageRun run(QStringLiteral("ospite"), QStringLiteral("0"));

    Module1::registraRisultato();

    QCOMPARE(run.texts(), QStringList());
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Guest);
    QCOMPARE(panelHeight(), 2800 / 15);
    QCOMPARE(localFile(), recordOf("ospite"));
}

// A record is 100 bytes, and "at" is where the new one must begin: the old size divided by 100,
// rounded to a whole number, times 100. With 250 bytes, 2.5 goes down to 2 and the record covers
// the last 50 bytes from 200 on; with 251, 2.51 goes up to 3 and it begins at 300.
void TestRegistraRisultato::recordGoesAfterTheLast_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("at");
    QTest::newRow("first run makes the file") << QByteArray() << 0;
    QTest::newRow("after one record") << QByteArray(100, 'a') << 100;
    QTest::newRow("250 bytes: record 3 over bytes 200 to 299") << QByteArray(250, 'a') << 200;
    QTest::newRow("251 bytes rounds up, past the end") << QByteArray(251, 'a') << 300;
}

// leftJustified() with truncation on builds the expected start of the file: it cuts 250 bytes back
// to 200, and pads 251 with 49 zeros up to 300. The record follows, so these files end at 300 and
// 400 bytes. A guest is used so that no register is involved.
void TestRegistraRisultato::recordGoesAfterTheLast()
{
    QFETCH(QByteArray, before);
    QFETCH(int, at);
    if (!before.isEmpty()) {
        QFile f(QStringLiteral("VerificheCasa.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    RegisterFixture fx;
    StorageRun run(QStringLiteral("ospite"), QStringLiteral("0"));
    Module1::registraRisultato();
    // Bytes between the old end and the record, if any, are zeros.
    QCOMPARE(localFile(), before.leftJustified(at, '\0', true) + recordOf("ospite"));
}

// Each failed file step costs a message box; the register still gets the row.
void TestRegistraRisultato::localFileThatCannotBeWritten()
{
    // A folder with the results file's name makes the opening fail whatever the user's rights are.
    // Three steps then fail, the opening and two with an invalid file, and the three queued
    // answers match them one to one.
    QVERIFY(QDir().mkdir(QStringLiteral("VerificheCasa.txt")));
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    run.answer({MessageBox::Answer::Ok, MessageBox::Answer::Ok, MessageBox::Answer::Ok});

    Module1::registraRisultato();

    QCOMPARE(run.shown.size(), 3);
    QVERIFY(run.shown[0].text.startsWith("Impossibile aprire il file «VerificheCasa.txt»"));
    QCOMPARE(run.shown[1].text, "Nome o numero di file non valido");
    QCOMPARE(run.shown[2].text, "Nome o numero di file non valido");
    for (const auto &box : run.shown) {
        QCOMPARE(box.title, "VuvaDuruzozaziv");
        QVERIFY(box.buttons == MessageBox::Buttons::Ok && box.icon == MessageBox::Icon::None);
    }
    QCOMPARE(rows(fx).size(), 1);
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Stored);
}

// A register that cannot be opened is not a result already stored: the
// student is asked to try again, as often as they like.
void TestRegistraRisultato::unreachableRegisterAsksToRetry()
{
    RegisterFixture fx;
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    run.answer({MessageBox::Answer::Yes, MessageBox::Answer::Yes});
    // The hook runs with the new box already in run.shown. At the first box it does nothing, so
    // Yes leads to another failure; at the second it makes the register, and the next opening
    // finds it. The two Retry texts checked below are these two boxes.
    run.onBox = [&](const MessageBox::Shown &) {
        if (run.shown.size() == 2) // the share is back before the second try
            RegisterFixture::make(fx.primaryFile());
    };

    Module1::registraRisultato();

    QCOMPARE(run.texts(), (QStringList{Retry, Retry}));
    QVERIFY(run.shown[0].buttons == MessageBox::Buttons::YesNo);
    QCOMPARE(rows(fx).size(), 1);
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Stored);
    QCOMPARE(localFile(), recordOf("Bianchi Niccolò"));
}

void TestRegistraRisultato::unreachableRegisterGivenUp()
{
    RegisterFixture fx;
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    run.answer({MessageBox::Answer::No, MessageBox::Answer::Ok});

    Module1::registraRisultato();

    QCOMPARE(run.shown.size(), 2);
    QCOMPARE(run.shown[0].text, Retry);
    QCOMPARE(run.shown[1].text,
             QStringLiteral("Impossibile trovare il file «%1».").arg(fx.primaryFile()));
    QCOMPARE(run.shown[1].title, "VuvaDuruzozaziv");
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Kept);
    QCOMPARE(keptStudents(), QVariantList{105});
    // Opening a missing SQLite file can create it, so this checks that the failed attempts left no
    // empty register behind for a later run to find.
    QVERIFY(!QFile::exists(fx.primaryFile()));
    QCOMPARE(localFile(), recordOf("Bianchi Niccolò"));
}

// An insert the register cannot carry out shows why, the panel does not
// claim the result was stored, and the computer keeps it.
void TestRegistraRisultato::failedInsertIsNotReportedAsStored()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    // The table is rebuilt without Soluzione, so the register still opens and the failure comes at
    // the insert. The box must name that column, which ties it to this cause and not to another
    // fault.
    fx.exec(fx.primaryFile(), {"DROP TABLE Valutazioni",
                               "CREATE TABLE Valutazioni (IdAlunno INTEGER, IdVerifica INTEGER, "
                               "Data DATE, Punteggio INTEGER, NumComputer TEXT)"});
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    run.answer({MessageBox::Answer::Ok});

    Module1::registraRisultato();

    QCOMPARE(run.shown.size(), 1);
    QVERIFY2(run.shown[0].text.contains("Soluzione"), qPrintable(run.shown[0].text));
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Kept);
    QCOMPARE(keptStudents(), QVariantList{105});
    QVERIFY(!StorageRun::label("LblNumeroGiusti")->isVisibleTo(&StorageRun::panel()));
    QCOMPARE(panelHeight(), 2800 / 15);
}

// Starts this same executable twice as child processes running storeOne, with one register file
// between them. start() returns at once, so both run together; waiting in the first loop would
// make them take turns, and the test would prove nothing about sharing.
void TestRegistraRisultato::twoComputersAtOnce()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    QList<QProcess *> computers;
    for (const char *code : {"105", "106"}) {
        auto *p = new QProcess(this);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VUVA_CODE"), QString::fromLatin1(code));
        p->setProcessEnvironment(env);
        // Each computer has a results file of its own.
        QDir(work->path()).mkdir(QString::fromLatin1(code));
        p->setWorkingDirectory(work->filePath(QString::fromLatin1(code)));
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), QStringLiteral("storeOne")});
        computers << p;
    }
    for (QProcess *p : computers) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(p->readAllStandardOutput().trimmed(), (Stored + "|0").toUtf8());
    }
    QCOMPARE(RegisterFixture::column(fx.primaryFile(),
                                     "SELECT IdAlunno FROM Valutazioni ORDER BY IdAlunno"),
             (QVariantList{105, 106}));
    for (const char *code : {"105", "106"})
        QCOMPARE(QFileInfo(work->filePath(QString::fromLatin1(code) + "/VerificheCasa.txt")).size(),
                 100);
}

// The server register stopped at the end of the test: the student is asked to
// try again, and the row is stored once the server is back.
void TestRegistraRisultato::serverGoneAndBack()
{
    // The server takes results of the last year only.
    Clock::setSource([] { return QDateTime(QDate::currentDate(), QTime(10, 15, 42)); });
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("105"));
    run.answer({MessageBox::Answer::Yes, MessageBox::Answer::Yes});
    run.onBox = [&](const MessageBox::Shown &) {
        if (run.shown.size() == 2)
            QVERIFY(RegisterFixture::server()->restart());
    };
    // Stopped only after the fixture and the run are set up, since making the register needs the
    // server. The hook restarts it at the second box, so the first Yes meets a stopped server and
    // the second one a running server.
    QVERIFY(RegisterFixture::server()->stop());

    Module1::registraRisultato();

    QCOMPARE(run.texts(), (QStringList{Retry, Retry}));
    QCOMPARE(fx.columnPrimary("SELECT IdAlunno || '|' || Punteggio FROM Valutazioni"),
             QVariantList{"105|57"});
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(), Stored);
}

// A row the server refuses for good (a code not in its class) is not kept
// for the next start: the student sees why, the panel says nothing was
// stored, and the result waits aside, with the reason, for the teacher.
void TestRegistraRisultato::refusedForGoodSetAside()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    StorageRun run(QStringLiteral("Bianchi Niccolò"), QStringLiteral("999"));
    run.answer({MessageBox::Answer::Ok});

    // Each ignoreMessage() is also a demand: Qt Test fails the test if the warning does not
    // arrive. Both must be set before the call that logs them.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("passo 12 non riuscito")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("messo da parte")));
    Module1::registraRisultato();

    QCOMPARE(run.shown.size(), 1);
    QVERIFY2(run.shown[0].text.contains(QStringLiteral("non è nella classe")),
             qPrintable(run.shown[0].text));
    QCOMPARE(StorageRun::label("lblDatiMemorizzati")->text(),
             QStringLiteral("I DATI NON SONO STATI REGISTRATI"));
    const QList<Pending::Entry> kept = Pending::Queue(Pending::Queue::defaultFolder()).entries();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].state, Pending::Entry::State::Refused);
    QCOMPARE(kept[0].result.student, 999);
    QCOMPARE(kept[0].refusal, run.shown[0].text);
    QCOMPARE(kept[0].keptFor, Pending::registerOf(RegisterFixture::primary()));
    QCOMPARE(localFile(), recordOf("Bianchi Niccolò"));
}

VUVA_TEST_MAIN(TestRegistraRisultato)
#include "tst_registrarisultato.moc"
