#include "app/module1.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/make.h"
#include "register/registro.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>

#include <cstdio>

namespace {
const QString Catasto =
    QStringLiteral("Catasto dei terreni: terreni, proprietari, comuni e colture pag 120 n 4");

// The name list of the login window as text|code entries.
QStringList nameList()
{
    auto *names = Forms::get<frmAbout>().control<QComboBox>(QStringLiteral("CmbNomeALunno"));
    QStringList entries;
    for (int i = 0; i < names->count(); ++i)
        entries << names->itemText(i) + QLatin1Char('|') + names->itemData(i).toString();
    return entries;
}

QString exercise()
{
    return Forms::get<frmAbout>().control<QLabel>(QStringLiteral("LblEsercizio"))->text();
}

QStringList demoEntries()
{
    QStringList entries{QStringLiteral("ospite|0")};
    const QStringList names = RegistroNuovo::demoStudents();
    for (int i = 0; i < names.size(); ++i)
        entries << names[i] + QStringLiteral("|%1").arg(101 + i);
    return entries;
}

// Every message box of the checks, answered with OK.
struct Boxes
{
    Boxes()
    {
        MessageBox::setObserver([this](const MessageBox::Shown &box) { shown << box; });
        MessageBox::presetAnswers(QList<MessageBox::Answer>(5, MessageBox::Answer::Ok));
    }
    QList<MessageBox::Shown> shown;
};

// A child that runs the whole program as the executable VUVA_EXE_NAME; every
// box is answered and printed with its icon.
int runMain()
{
    Program::setExeName(qEnvironmentVariable("VUVA_EXE_NAME"));
    MessageBox::presetAnswers(QList<MessageBox::Answer>(5, MessageBox::Answer::Ok));
    MessageBox::setObserver([](const MessageBox::Shown &box) {
        std::printf("BOX %d|%s|%s\n", int(box.icon), box.title.toUtf8().constData(),
                    box.text.toUtf8().constData());
        std::fflush(stdout);
    });
    // A login window would mean the checks let the run go on.
    QTimer::singleShot(0, [] {
        QTimer *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [] {
            if (Forms::isLoaded<frmAbout>() && Forms::get<frmAbout>().isVisible()) {
                std::printf("LOGIN\n");
                std::fflush(stdout);
                Program::endNow();
            }
        });
        poll->start(50);
    });
    Module1::Main();
    std::printf("RETURNED\n");
    return 3;
}
} // namespace

VUVA_CHILD(main)
{
    return runMain();
}

class TestPreparaVerifica : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    }
    void cleanup() { QVERIFY(QSqlDatabase::connectionNames().isEmpty()); }
    void cleanupTestCase() { Gui::freshRun(); }

    void primaryRegister();
    void fallbackWithoutAWord_data();
    void fallbackWithoutAWord();
    void neitherRegisterEndsAfterOneMessage();
    void emptyClassList();
    void lookup_data();
    void lookup();
    void lockedTestEndsTheProgram();
    void otherFailuresEndTheChecksSilently_data();
    void otherFailuresEndTheChecksSilently();
    void columnsWithoutRegardToCase();
};

// The demo class in the register's order after the guest, names with quotes and
// accents as they are; the test found; the connection closed again.
void TestPreparaVerifica::primaryRegister()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    fx.exec(fx.primaryFile(), {"INSERT INTO \"elencoALunni5°Attuale\" VALUES (7, 'Zanetti \"Gigi\" "
                               "Luigi')"});
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(Module1::StringaConnessione, Registro::primaryDataSource());
    QCOMPARE(Module1::CodiceVerifica, "312");
    // IdAlunno 7, added last, is the register's last row: the list is sorted
    // neither by the program nor by code.
    QStringList expected = demoEntries();
    expected.append(QStringLiteral("Zanetti \"Gigi\" Luigi|7"));
    QCOMPARE(nameList(), expected);
    QCOMPARE(exercise(), Catasto);
    QVERIFY(Forms::get<frmAbout>().isHidden());
    QCOMPARE(Forms::get<frmAbout>().control<QComboBox>("CmbNomeALunno")->currentIndex(), -1);
}

void TestPreparaVerifica::fallbackWithoutAWord_data()
{
    QTest::addColumn<QString>("primary"); // "-" missing, "/" no share folder, else content
    QTest::newRow("primary missing") << "-";
    QTest::newRow("share not mounted") << "/";
    QTest::newRow("primary not a database") << "PK\x03\x04 this is a zip file, not a register";
}

void TestPreparaVerifica::fallbackWithoutAWord()
{
    QFETCH(QString, primary);
    RegisterFixture fx;
    fx.make(fx.fallbackFile());
    fx.exec(fx.fallbackFile(), {"DELETE FROM \"elencoALunni5°Attuale\" WHERE IdAlunno > 102"});
    if (primary == QLatin1String("-")) {
        QDir().mkpath(QFileInfo(fx.primaryFile()).absolutePath());
    } else if (primary != QLatin1String("/")) {
        QDir().mkpath(QFileInfo(fx.primaryFile()).absolutePath());
        QFile f(fx.primaryFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(primary.toUtf8().repeated(100));
    }
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(Module1::StringaConnessione, "Data Source=F:/RegistroElettronicoMorvento.mdb");
    QCOMPARE(nameList(), QStringList({"ospite|0", "Rossi Giulia|101", "D'Angelo Chiara|102"}));
    QCOMPARE(exercise(), Catasto);
    QCOMPARE(QFile::exists(fx.primaryFile()), primary.size() > 1);
}

void TestPreparaVerifica::neitherRegisterEndsAfterOneMessage()
{
    RegisterFixture fx;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUVA_EXE_NAME"), QStringLiteral("312ProgettazioneDB"));
    const Child::Result r = Child::start(QStringLiteral("main"), env, {}, 20000);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("BOX 0|VuvaDuruzozaziv|Impossibile trovare il file «%1».\n")
                 .arg(fx.fallbackFile()));
}

void TestPreparaVerifica::emptyClassList()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    fx.exec(fx.primaryFile(), {"DELETE FROM \"elencoALunni5°Attuale\""});
    Boxes boxes;
    Module1::preparaVerifica();
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, "Non ci sono Alunni");
    QCOMPARE(boxes.shown[0].title, "VuvaDuruzozaziv");
    QVERIFY(boxes.shown[0].icon == MessageBox::Icon::None);
    QVERIFY(boxes.shown[0].buttons == MessageBox::Buttons::Ok);
    QCOMPARE(nameList(), QStringList{"ospite|0"});
    // The lookup still runs.
    QCOMPARE(exercise(), Catasto);
}

void TestPreparaVerifica::lookup_data()
{
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::newRow("found, unlocked") << "312ProgettazioneDB"
                                     << "312"
                                     << "" << Catasto;
    QTest::newRow("bloccato null")
        << "314Noleggio"
        << "314"
        << ""
        << "Noleggio di biciclette: mezzi, clienti e noleggi pag 126 n 2";
    QTest::newRow("not found")
        << "399ProgettazioneDB"
        << "399"
        << "L'esercizio con questo codice (399) non è stato ancora caricato nella tabella delle "
           "verofiche"
        << "Da inserire nella tabella del database";
    QTest::newRow("two characters") << "31"
                                    << "31"
                                    << ""
                                    << "Scuola pag 7 n 1";
    QTest::newRow("null page and number") << "320Vuota"
                                          << "320"
                                          << ""
                                          << "Vuota pag  n ";
}

void TestPreparaVerifica::lookup()
{
    QFETCH(QString, exeName);
    QFETCH(QString, code);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    fx.exec(fx.primaryFile(), {"INSERT INTO Verifiche VALUES (31, 'Scuola', 7, 1, 0)",
                               "INSERT INTO Verifiche VALUES (320, 'Vuota', NULL, NULL, 0)"});
    Program::setExeName(exeName);
    Boxes boxes;
    Module1::preparaVerifica();
    QCOMPARE(Module1::CodiceVerifica, code);
    QCOMPARE(exercise(), caption);
    if (box.isEmpty()) {
        QVERIFY(boxes.shown.isEmpty());
    } else {
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, box);
        QCOMPARE(boxes.shown[0].title, "VuvaDuruzozaziv");
        QVERIFY(boxes.shown[0].icon == MessageBox::Icon::Exclamation);
    }
    QCOMPARE(nameList(), demoEntries());
}

void TestPreparaVerifica::lockedTestEndsTheProgram()
{
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUVA_EXE_NAME"), QStringLiteral("313Biblioteca"));
    const Child::Result r = Child::start(QStringLiteral("main"), env, {}, 20000);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             "BOX 2|VuvaDuruzozaziv|L'esercizio è Bloccato per la valutazione. Può essere "
             "sbloccato solo dal Prof.Morvento\n");
}

void TestPreparaVerifica::otherFailuresEndTheChecksSilently_data()
{
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("code");
    QTest::newRow("no table of tests")
        << QStringList{"DROP TABLE Verifiche"} << demoEntries() << "312";
    QTest::newRow("a student without a code")
        << QStringList{"CREATE TABLE c AS SELECT * FROM \"elencoALunni5°Attuale\"",
                       "DROP TABLE \"elencoALunni5°Attuale\"",
                       "CREATE TABLE \"elencoALunni5°Attuale\" (IdAlunno, NomeAlunno)",
                       "INSERT INTO \"elencoALunni5°Attuale\" SELECT * FROM c WHERE IdAlunno < 103",
                       "INSERT INTO \"elencoALunni5°Attuale\" VALUES ('tre', 'Senza Codice')",
                       "INSERT INTO \"elencoALunni5°Attuale\" SELECT * FROM c WHERE IdAlunno >= "
                       "103"}
        << QStringList{"ospite|0", "Rossi Giulia|101", "D'Angelo Chiara|102", "Senza Codice|"}
        << "";
    QTest::newRow("no class list")
        << QStringList{"DROP TABLE \"elencoALunni5°Attuale\""} << QStringList{"ospite|0"} << "";
}

// The checks stop at the failed step without a word; the exercise label keeps
// its design caption and the run goes on.
void TestPreparaVerifica::otherFailuresEndTheChecksSilently()
{
    QFETCH(QStringList, damage);
    QFETCH(QStringList, names);
    QFETCH(QString, code);
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    fx.exec(fx.primaryFile(), damage);
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(Module1::StringaConnessione, Registro::primaryDataSource());
    QCOMPARE(nameList(), names);
    QCOMPARE(Module1::CodiceVerifica, code);
    QCOMPARE(exercise(), "Label3");
}

void TestPreparaVerifica::columnsWithoutRegardToCase()
{
    RegisterFixture fx;
    QDir().mkpath(QFileInfo(fx.primaryFile()).absolutePath());
    fx.exec(fx.primaryFile(),
            {"CREATE TABLE \"elencoALunni5°Attuale\" (IDALUNNO INTEGER, nomealunno TEXT)",
             "INSERT INTO \"elencoALunni5°Attuale\" VALUES (9, 'Niccolò Ça')",
             "CREATE TABLE Verifiche (idverifica INTEGER, NOME TEXT, Pagina INTEGER, "
             "NUMERO INTEGER, BLOCCATO BOOLEAN, Classe TEXT)",
             "INSERT INTO Verifiche VALUES (312, 'Catasto', 120, 4, 0, '5A')"});
    Boxes boxes;
    Module1::preparaVerifica();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(nameList(), QStringList({"ospite|0", "Niccolò Ça|9"}));
    QCOMPARE(exercise(), "Catasto pag 120 n 4");
}

VUVA_TEST_MAIN(TestPreparaVerifica)
#include "tst_preparaverifica.moc"
