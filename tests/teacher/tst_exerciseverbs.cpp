/*
 * Tests the commands that check, add and export exercise packs by running the built registro
 * program on a temporary register and pack folder. init() makes both anew for each data row: a
 * register with test 313, and a pack exported from the built-in exercise 312 and renamed to 313.
 * The tests then alter the register by SQL or the pack by text replacement, run a command, and
 * compare its exit status, messages, tables and files. Database helpers open a connection of their
 * own at each call, apart from the command's process.
 */
#include "register/location.h"
#include "register/registro.h"
#include "tests/support/coretestmain.h"
#include "tests/teacher/registrorun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The path goes into the string as it is, without quoting, which suits the temporary paths used
// here.
QString connectionString(const QString &file)
{
    return Registro::provider() + QStringLiteral("Data Source=") + file;
}

// The values are bound to the statement's question marks, so long text with accents and quotes
// needs no escaping in the SQL.
void execute(const QString &file, const QString &statement, const QVariantList &values = {})
{
    Registro::Connection c;
    c.open(connectionString(file));
    c.execute(statement, values);
}

// The tables' definitions, but the packs' own.
QStringList otherTables(const QString &file)
{
    // The packs' table is left out because adding a pack may create it. The fixed order by name
    // lets two lists be compared directly.
    Registro::Connection c;
    c.open(connectionString(file));
    Registro::RowSet rows;
    rows.open(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE name <> 'Esercizi' ORDER BY name"), c);
    QStringList out;
    for (; !rows.eof(); rows.moveNext())
        out << Registro::toText(rows.value(QStringLiteral("sql")));
    return out;
}

// The table must exist. A count gives one row even when the table is empty, so there is no need to
// test for the end of the rows.
int packRows(const QString &file)
{
    Registro::Connection c;
    c.open(connectionString(file));
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT count(*) AS n FROM Esercizi"), c);
    return Registro::toLong(rows.value(QStringLiteral("n")));
}

// The text must be there before it is replaced: if the template changed, a replacement that did
// nothing would leave a test checking the wrong pack. All occurrences are replaced.
void replaceIn(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray data = f.readAll();
    QVERIFY2(data.contains(from), from.constData());
    data.replace(from, to);
    // Empties the file before writing, or a shorter text would leave the end of the old one behind
    // it.
    f.resize(0);
    f.write(data);
}

// Maps file names to their bytes, so two folders are equal when they have the same names and
// contents, whatever the order of listing. Subfolders are not looked at.
QMap<QString, QByteArray> filesOf(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files)) {
        QFile f(dir + u'/' + name);
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

} // namespace

class TestExerciseVerbs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fromTemplateToRegister();
    void addRefused_data();
    void addRefused();
    void checkTellsEveryFault();
    void demoRegisterHasTheSample();

private:
    // The folder is deleted with this object, so register and pack live as long as it does.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_register;
    QString m_pack;
};

// The statuses are compared here so that a failed preparation shows up as such and not as a
// strange result in the test after it.
void TestExerciseVerbs::init()
{
    // Replacing the pointer deletes the previous folder, so no row sees what an earlier one wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    m_register = m_dir->filePath(QStringLiteral("registro.mdb"));
    m_pack = m_dir->filePath(QStringLiteral("biblioteca"));
    QCOMPARE(registro({QStringLiteral("create"), m_register}).status, 0);
    QCOMPARE(registro({QStringLiteral("add-test"), m_register, QStringLiteral("313"),
                       QStringLiteral("Biblioteca"), QStringLiteral("1"), QStringLiteral("2")})
                 .status,
             0);
    const RegistroRun exported =
        registro({QStringLiteral("export-exercise"), m_register, QStringLiteral("312"), m_pack});
    // The error text is compared before the status, so a failure prints the command's own message
    // and not just a number.
    QCOMPARE(exported.err, QString());
    QCOMPARE(exported.status, 0);
    // The exported manifest names 312, a code that add-exercise refuses for packs. From here on
    // the pack belongs to 313, which the rows of addRefused_data() count on.
    replaceIn(m_pack + QStringLiteral("/verifica.txt"), "codice = 312", "codice = 313");
}

// Follows a pack through its whole life: checked, added, listed, replaced and exported. It starts
// with the packs' table dropped, so the first add has to create it.
void TestExerciseVerbs::fromTemplateToRegister()
{
    // A register made before packs: its first pack makes their table.
    execute(m_register, QStringLiteral("DROP TABLE Esercizi"));
    // Taken after the drop and compared after the add, this shows that no other table's definition
    // was touched.
    const QStringList before = otherTables(m_register);

    const RegistroRun checked = registro({QStringLiteral("check-exercise"), m_pack});
    QCOMPARE(checked.err, QString());
    QCOMPARE(checked.status, 0);
    const RegistroRun added =
        registro({QStringLiteral("add-exercise"), m_register, QStringLiteral("313"), m_pack});
    QCOMPARE(added.err, QString());
    QCOMPARE(added.status, 0);
    QCOMPARE(otherTables(m_register), before);

    // Each test is a line of tab-separated fields, and 313 is the first in this register. The last
    // field, "pacchetto", marks a test whose exercise comes from a pack.
    const QStringList tests =
        registro({QStringLiteral("list-tests"), m_register}).text().split(u'\n');
    QVERIFY(tests.value(0).startsWith(QLatin1String("313\tsbloccata\t")));
    QVERIFY(tests.value(0).endsWith(QLatin1String("\tpacchetto")));

    // Replaced while no one has sat it; exported back as it went in.
    QCOMPARE(registro({QStringLiteral("add-exercise"), m_register, QStringLiteral("313"), m_pack})
                 .status,
             0);
    // Still one row after the second add: the pack was replaced, not stored beside the old one.
    QCOMPARE(packRows(m_register), 1);
    const QString back = m_dir->filePath(QStringLiteral("copia"));
    QCOMPARE(registro({QStringLiteral("export-exercise"), m_register, QStringLiteral("313"), back})
                 .status,
             0);
    // The same names and the same bytes, so the register keeps the files without rewriting them.
    QCOMPARE(filesOf(back), filesOf(m_pack));
}

// Status 1 is a refusal with a reason; status 2 is a code that can't be a test's. setUp is SQL run
// before the command, and an empty message means the error text is not compared.
void TestExerciseVerbs::addRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // The manifest says 313, so this call also has the wrong test for its pack. The expected
    // message shows that the rule about 312 comes first.
    QTest::newRow("312 runs the built-in exercise")
        << "312"
        << "" << 1
        << "registro add-exercise: la verifica 312 fa sempre l'esercizio del programma: date al "
           "pacchetto un altro codice\n";
    // 314 is not in the register either: the mismatch with the manifest is reported before the
    // missing test.
    QTest::newRow("the manifest names another test")
        << "314"
        << "" << 1
        << "registro add-exercise: il pacchetto è della verifica 313 (lo dice verifica.txt), non "
           "della 314\n";
    // Takes away the test that init() added, leaving the pack itself correct.
    QTest::newRow("a test not in the register")
        << "313"
        << "DELETE FROM Verifiche WHERE IdVerifica = 313" << 1
        << "registro add-exercise: la verifica 313 non è nel registro: aggiungetela prima\n";
    // A single result is enough to lock the exercise: its stored answers are cut by the headers of
    // the questions they were given to.
    QTest::newRow("a test with results")
        << "313"
        << "INSERT INTO Valutazioni (IdAlunno, IdVerifica, Data, Punteggio) "
           "VALUES (101, 313, '2026-01-01', 50)"
        << 1
        << "registro add-exercise: la verifica 313 ha già dei risultati: il suo esercizio non si "
           "cambia più (date al nuovo esercizio un altro codice)\n";
    QTest::newRow("a code that is no test's") << "31"
                                              << "" << 2 << "";
}

void TestExerciseVerbs::addRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, setUp);
    QFETCH(int, status);
    QFETCH(QString, message);
    if (!setUp.isEmpty())
        execute(m_register, setUp);
    const RegistroRun run = registro({QStringLiteral("add-exercise"), m_register, code, m_pack});
    QCOMPARE(run.status, status);
    if (!message.isEmpty())
        QCOMPARE(run.err, message);
    // Checked for each row, so a refusal leaves nothing half written in the packs' table.
    QCOMPARE(packRows(m_register), 0);
}

// The faults come out in two rounds. The first lists those of the folder and the manifest
// together; the one in the window design appears once these are mended, since the exact list
// compared below doesn't have it.
void TestExerciseVerbs::checkTellsEveryFault()
{
    // Without the "=" this single line gives two faults: the line is malformed, and the key
    // "versione" is then missing.
    replaceIn(m_pack + QStringLiteral("/verifica.txt"), "versione = 1", "versione 1");
    // Adds a well-formed connection just before the closing tag, so the design is refused for what
    // it contains and not for broken XML.
    replaceIn(m_pack + QStringLiteral("/frmdomanda3.ui"), "</ui>",
              "<connections><connection><sender>cmdOK</sender><signal>clicked()</signal>"
              "<receiver>frmDomanda3</receiver><slot>close()</slot></connection></connections>"
              "</ui>");
    // The link is refused for being a link, before its content could matter: a pack must hold the
    // files themselves.
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), m_pack + QStringLiteral("/altro.png")));
    const RegistroRun checked = registro({QStringLiteral("check-exercise"), m_pack});
    QCOMPARE(checked.status, 1);
    QCOMPARE(checked.err.split(u'\n'),
             QStringList({m_pack + QStringLiteral("/altro.png:0: è un collegamento: nel "
                                                  "pacchetto vanno i file veri"),
                          m_pack + QStringLiteral("/verifica.txt:3: manca «=»: ogni riga è "
                                                  "«chiave = valore»"),
                          m_pack + QStringLiteral("/verifica.txt:0: manca la riga «versione = "
                                                  "...»"),
                          QString()}));
    QFile::remove(m_pack + QStringLiteral("/altro.png"));
    replaceIn(m_pack + QStringLiteral("/verifica.txt"), "versione 1", "versione = 1");
    const RegistroRun designs = registro({QStringLiteral("check-exercise"), m_pack});
    QCOMPARE(designs.status, 1);
    // The file is checked but not the line in it, which depends on the exported design.
    QVERIFY2(designs.err.startsWith(m_pack + QStringLiteral("/frmdomanda3.ui:")),
             qPrintable(designs.err));
    QVERIFY2(designs.err.contains(QStringLiteral(": le connessioni non sono ammesse\n")),
             qPrintable(designs.err));
    // add-exercise makes the same checks itself, so a pack that was not checked beforehand is
    // stopped too.
    QVERIFY(
        registro({QStringLiteral("add-exercise"), m_register, QStringLiteral("313"), m_pack})
            .err.endsWith(QStringLiteral("biblioteca ha degli errori: nulla è stato scritto\n")));
}

// The sample exercise the package ships passes the checks and is test 313's
// in the demo register, as it is in the folder.
void TestExerciseVerbs::demoRegisterHasTheSample()
{
    const QString sample = QStringLiteral(VUVA_SOURCE_DIR "/packs/313-biblioteca");
    const RegistroRun checked = registro({QStringLiteral("check-exercise"), sample});
    QCOMPARE(checked.err, QString());
    QCOMPARE(checked.status, 0);
    const QString demo = m_dir->filePath(QStringLiteral("demo.mdb"));
    QCOMPARE(registro({QStringLiteral("create"), demo, QStringLiteral("--demo")}).status, 0);
    const QStringList tests = registro({QStringLiteral("list-tests"), demo}).text().split(u'\n');
    // In the demo register 313 is the second test and is locked. The first has no pack mark, which
    // shows that the mark is set test by test.
    QVERIFY(tests.value(1).startsWith(QLatin1String("313\tbloccata\t")));
    QVERIFY(tests.value(1).endsWith(QLatin1String("\tpacchetto")));
    QVERIFY(!tests.value(0).endsWith(QLatin1String("\tpacchetto")));
    const QString out = m_dir->filePath(QStringLiteral("313"));
    QCOMPARE(registro({QStringLiteral("export-exercise"), demo, QStringLiteral("313"), out}).status,
             0);
    QCOMPARE(filesOf(out), filesOf(sample));

    // Its results are cut into columns by its own questions, not 312's.
    execute(demo,
            QStringLiteral("INSERT INTO Valutazioni VALUES (101, 313, '2026-12-19', 100, "
                           "'7', ?)"),
            {QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §4§ - 2.QUALI, TRA LE "
                            "SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, ATTRIBUTI O A NESSUNO "
                            "DEI DUE? Titolo  §Attributo§ - 3.QUALE TIPO DI ASSOCIAZIONE ESISTE "
                            "TRA LE SEGUENTI ENTITÀ? STUDENTE-LIBRO §N : M§  - 4.COMPLETA CON I "
                            "NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §LIBRO  - 5.SPOSTA GLI "
                            "ATTRIBUTI NELLE ENTITÀ GIUSTE Matricola  - ")});
    // Entry 0 is the header line, so entry 1 is the first student.
    const QStringList csv =
        registro({QStringLiteral("results"), demo, QStringLiteral("313")}).text().split(u'\n');
    // The five answers fall into five columns because the string is cut by the sample's own
    // headers. Those ending in a blank, such as "LIBRO ", are quoted, while "Titolo  §Attributo§"
    // is not. The final carriage return is left over from splitting CRLF lines at the line feed.
    QCOMPARE(csv.value(1),
             QStringLiteral("Rossi Giulia;101;2026-12-19;100;7;§4§;Titolo  §Attributo§;"
                            "\"STUDENTE-LIBRO §N : M§ \";\"LIBRO \";\"Matricola \"\r"));
}

VUVA_CORE_TEST_MAIN(TestExerciseVerbs)
#include "tst_exerciseverbs.moc"
