/*
 * Defines most of the verbs of the command line and the list that holds them all as Command
 * objects. Each constructor sets the name, help texts, options and argument counts; each execute
 * validates its arguments first, then calls the register code inside onRegister, and prints its
 * report last. The lambdas fill local variables, since onRegister returns only a status, and a
 * nonzero status is passed on as the exit status. Wrong arguments give 2, so they are told apart
 * from a register or file that refused.
 */
#include "cli/verbs.h"

#include "cli/computerverbs.h"
#include "cli/exerciseverbs.h"
#include "cli/reopen.h"

#include "register/location.h"
#include "register/make.h"
#include "register/server.h"
#include "teacher/classlist.h"
#include "teacher/csv.h"
#include "teacher/exercises.h"
#include "teacher/pendingverbs.h"
#include "teacher/storedtext.h"
#include "teacher/teacherregister.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <unistd.h>

namespace {
// Decodes the literal as UTF-8 whatever the locale, for texts with accented letters.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Without a value name the option is a plain switch: the verbs ask isSet about it and nothing
// else.
QCommandLineOption flag(const QStringList &names, const char *description)
{
    return QCommandLineOption(names, text(description));
}

// The value name does more than label the help: it is what makes QCommandLineOption expect a value
// after the option.
QCommandLineOption valued(const QString &name, const char *description, const char *valueName)
{
    return QCommandLineOption(name, text(description), text(valueName));
}

// Creates one object per type in the order of the template arguments. They are pushed one at a
// time because unique_ptr can't be copied out of an initializer list.
template <class... Verbs> std::vector<std::unique_ptr<Command>> make()
{
    std::vector<std::unique_ptr<Command>> list;
    (list.push_back(std::make_unique<Verbs>()), ...);
    return list;
}
} // namespace

// The list is built on the first call and lives until the program ends, so references to it stay
// valid. A verb class that isn't named here is not part of the list.
const std::vector<std::unique_ptr<Command>> &Cli::verbs()
{
    static const auto list =
        make<Create, Path, ImportClass, ShowClass, AddTest, ListTests, Lock, Unlock, Results, Reset,
             Reopen, PendingResults, Deliver, InstallTest, AddComputer, RemoveComputer,
             ExportExercise, CheckExercise, AddExercise>();
    return list;
}

// --- create

Create::Create()
{
    name = QStringLiteral("create");
    synopsis = QStringLiteral("FILE|URI [--demo]");
    summary = text("crea un registro nuovo, vuoto o con una classe di prova");
    description =
        text("Crea un registro vuoto nel file FILE, che non deve esistere, in una cartella che "
             "esiste già; oppure, con un URI postgresql://, le sue tabelle e i diritti del ruolo "
             "registro_aula nel database del server, collegandosi come il proprietario del "
             "database con la password del file delle password (~/.pgpass).");
    options = {flag({QStringLiteral("demo")},
                    "vi mette una classe di prova e le verifiche 312 (sbloccata), 313 (bloccata) "
                    "e 314 (bloccato nullo)")};
    examples = {QStringLiteral("registro create registro.mdb --demo"),
                QStringLiteral("registro create postgresql://prof@aula-server/registro")};
    leastArguments = mostArguments = 1;
}

int Create::execute(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QString &target = arguments[0];
    const bool demo = parser.isSet(QStringLiteral("demo"));
    // The target is passed on as typed, file or URI; the lambda is where it is put to use, and any
    // failure ends the verb before the success line.
    if (const int status = onRegister([&] { TeacherRegister::create(target, demo); }); status != 0)
        return status;
    // The target may be a URI with a password in it, so it is stripped before it reaches the
    // terminal or a log.
    Cli::print(stdout, QStringLiteral("creato %1%2\n")
                           .arg(Registro::withoutPassword(target),
                                demo ? QStringLiteral(" con la classe dimostrativa") : QString()));
    return 0;
}

// --- path

Path::Path()
{
    name = QStringLiteral("path");
    synopsis = QStringLiteral("[primary|fallback]");
    summary = text("scrive dove questo computer cerca il registro");
    description =
        text("Scrive il file in cui il programma cerca il registro principale (sul server indicato "
             "dall'impostazione \"server\") o quello di riserva (F:), secondo REGISTRO_MOUNT_ROOT; "
             "con l'impostazione \"postgres\" il registro principale è l'URI del server, scritto "
             "senza password.");
    examples = {QStringLiteral("registro path"), QStringLiteral("registro path fallback")};
    // The argument may be left out: execute then falls back to primary.
    mostArguments = 1;
}

int Path::execute(const QCommandLineParser &, const QStringList &arguments)
{
    // value() returns the default when the list is empty, where arguments[0] would be out of
    // range.
    const QString which = arguments.value(0, QStringLiteral("primary"));
    if (which != QLatin1String("primary") && which != QLatin1String("fallback"))
        return fail(QStringLiteral("uso: registro path %1").arg(synopsis), 2);
    const QString source = which == QLatin1String("primary") ? Registro::primaryDataSource()
                                                             : Registro::fallbackDataSource();
    // What comes back is either a server URI or a file path, and the two are printed differently
    // below: only a file path goes through localPath.
    const QString written = Registro::dataSourcePath(source);
    if (Registro::isServerUri(written)) {
        // The server's URI, never with a password.
        if (const QString problem = Registro::serverSettingProblem(); !problem.isEmpty())
            fail(problem);
        // The URI is printed even after a problem has been reported, and the status stays 0.
        // stdout holds just this one line, which lets the output be used as an argument, as in the
        // $(registro path) example of the results verb.
        Cli::print(stdout, written + u'\n');
        return 0;
    }
    Cli::print(stdout, Registro::localPath(written) + u'\n');
    return 0;
}

// --- import-class

ImportClass::ImportClass()
{
    name = QStringLiteral("import-class");
    synopsis = QStringLiteral("FILE CSV [--codes-from-file | --first-code N]");
    summary = text("aggiunge la classe di un file CSV salvato da un foglio di calcolo");
    description = text(
        "Aggiunge al registro FILE la classe del file CSV salvato da un foglio di calcolo "
        "(separatore punto e virgola, virgola o tabulazione; UTF-8, UTF-16 con BOM o "
        "Windows-1252), nell'ordine del file. La prima riga nomina le colonne: NomeAlunno "
        "(oppure Cognome e Nome) e IdAlunno. Una riga sbagliata, o un codice che il registro ha "
        "già, rifiuta tutto il file indicandone la riga: nulla viene scritto.");
    options = {flag({QStringLiteral("codes-from-file")},
                    "i codici dalla colonna IdAlunno del file (il modo normale)"),
               valued(QStringLiteral("first-code"),
                      "i codici in sequenza da N, nell'ordine del file", "N")};
    examples = {QStringLiteral("registro import-class registro.mdb classe5A.csv"),
                QStringLiteral("registro import-class registro.mdb classe5A.csv --first-code 101")};
    leastArguments = mostArguments = 2;
}

int ImportClass::execute(const QCommandLineParser &parser, const QStringList &arguments)
{
    // Only --first-code changes the behaviour. --codes-from-file names the default, so it is
    // looked at just to refuse the two together.
    const bool sequence = parser.isSet(QStringLiteral("first-code"));
    if (sequence && parser.isSet(QStringLiteral("codes-from-file")))
        return fail(QStringLiteral("--codes-from-file e --first-code si escludono"), 2);
    // Stays 1 when codes come from the file; the value matters only in sequence mode.
    qint32 first = 1;
    if (sequence) {
        // The second argument is the smallest number accepted, so 0 is refused here, while 101
        // becomes the first code of the sequence.
        const auto n = wholeNumber(parser.value(QStringLiteral("first-code")), 1);
        if (!n)
            return fail(QStringLiteral("--first-code vuole un numero intero da 1 a %1")
                            .arg(std::numeric_limits<qint32>::max()),
                        2);
        first = *n;
    }
    const QString &csvPath = arguments[1];
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("impossibile leggere %1: %2").arg(csvPath, csv.errorString()));
    // The whole file is read and parsed before the register is involved. A bad row therefore
    // returns below without importClass being called, and none of the good rows before it are
    // written.
    const ClassList::Parsed parsed =
        ClassList::parse(Csv::read(csv.readAll()),
                         sequence ? ClassList::Codes::Sequence : ClassList::Codes::FromFile, first);
    // badLine lets the user find the row in the spreadsheet; the message can promise that nothing
    // was written because the register hasn't been touched yet.
    if (!parsed.ok())
        return fail(QStringLiteral("%1, riga %2: %3 (nulla è stato scritto)")
                        .arg(csvPath)
                        .arg(parsed.badLine)
                        .arg(parsed.problem));
    const int status =
        onRegister([&] { TeacherRegister::importClass(arguments[0], parsed.students); });
    // front() and back() need a list that isn't empty, so this relies on a parse that is ok()
    // having at least one student.
    if (status == 0)
        Cli::print(stdout, QStringLiteral("%1, codici da %2 a %3\n")
                               .arg(ClassList::addedText(parsed.students.size()))
                               .arg(parsed.students.front().code)
                               .arg(parsed.students.back().code));
    return status;
}

// --- class

ShowClass::ShowClass()
{
    name = QStringLiteral("class");
    synopsis = QStringLiteral("FILE");
    summary = text("scrive la classe: codice e nome di ogni studente");
    description = text("Scrive la classe del registro FILE, uno studente per riga: il codice, "
                       "una tabulazione e il nome, nell'ordine in cui la mostra l'elenco del "
                       "programma.");
    examples = {QStringLiteral("registro class registro.mdb")};
    leastArguments = mostArguments = 1;
}

int ShowClass::execute(const QCommandLineParser &, const QStringList &arguments)
{
    QList<ResultsTable::Student> students;
    // If the call fails before assigning, students stays empty, the loop prints nothing and only
    // the status tells of the failure.
    const int status = onRegister([&] { students = TeacherRegister::classList(arguments[0]); });
    // Names are escaped whether or not stdout is a terminal, unlike in the results verb, which
    // escapes for a terminal only.
    for (const ResultsTable::Student &s : students)
        Cli::print(stdout, QStringLiteral("%1\t%2\n").arg(s.code).arg(StoredText::escaped(s.name)));
    return status;
}

// --- add-test

AddTest::AddTest()
{
    name = QStringLiteral("add-test");
    synopsis = QStringLiteral("FILE ID NOME PAGINA NUMERO");
    summary = text("aggiunge una verifica, sbloccata");
    description = text(
        "Aggiunge la verifica ID, le tre cifre con cui comincia il nome del programma che la fa "
        "(312 per 312ProgettazioneDB), con il titolo dell'esercizio NOME, la sua PAGINA e il suo "
        "NUMERO; la verifica nasce sbloccata.");
    examples = {QStringLiteral("registro add-test registro.mdb 313 'Agenzia di viaggi' 131 5")};
    leastArguments = mostArguments = 5;
}

int AddTest::execute(const QCommandLineParser &, const QStringList &arguments)
{
    // Verbs that bring in a code, such as this one and install-test, use newTestCode; those that
    // act on a test already there, such as lock and results, use testCode.
    const auto id = newTestCode(arguments[1]);
    if (!id)
        return 2;
    // Trimming comes before the test for emptiness, so a title of spaces alone is refused, and the
    // title is stored without its outer spaces.
    const QString title = arguments[2].trimmed();
    if (title.isEmpty())
        return fail(QStringLiteral("il nome della verifica è vuoto"), 2);
    // Zero is accepted as a page or number, since the minimum given here is 0.
    const auto page = wholeNumber(arguments[3], 0);
    const auto number = wholeNumber(arguments[4], 0);
    // These test whether a number was read, not whether it is zero: "0" gives an optional that
    // holds 0 and passes, while a text that isn't a number gives an empty one.
    if (!page || !number)
        return fail(QStringLiteral("pagina e numero vogliono numeri interi da 0 in su"), 2);
    const int status =
        onRegister([&] { TeacherRegister::addTest(arguments[0], *id, title, *page, *number); });
    if (status == 0)
        Cli::print(stdout, QStringLiteral("verifica %1 aggiunta, sbloccata\n").arg(*id));
    return status;
}

// --- list-tests

ListTests::ListTests()
{
    name = QStringLiteral("list-tests");
    synopsis = QStringLiteral("FILE");
    summary = text("scrive le verifiche del registro, bloccate o no");
    description = text("Scrive le verifiche del registro FILE, una per riga in ordine di codice: "
                       "il codice, \"bloccata\" o \"sbloccata\", e l'esercizio come lo mostra "
                       "la finestra di accesso (titolo, pagina e numero), separati da "
                       "tabulazioni; infine \"pacchetto\" per una verifica che ha il suo "
                       "esercizio nel registro (add-exercise).");
    examples = {QStringLiteral("registro list-tests registro.mdb")};
    leastArguments = mostArguments = 1;
}

int ListTests::execute(const QCommandLineParser &, const QStringList &arguments)
{
    QList<TeacherRegister::Test> tests;
    QList<qint32> packs;
    // Both reads share one onRegister call, so a single status covers the tests and the packs.
    const int status = onRegister([&] {
        tests = TeacherRegister::listTests(arguments[0]);
        packs = TeacherExercises::testsWithPack(arguments[0]);
    });
    // The loop doesn't depend on the status: whatever was read is printed, and the status is still
    // returned. A test 313 with title Agenzia di viaggi, page 131 and number 5, unlocked and
    // without a pack, prints 313, sbloccata and "Agenzia di viaggi pag 131 n 5", separated by
    // tabs. The texts go in through one arg() call with several values, which replaces them in a
    // single pass, so a percent sign in a stored title isn't taken for a placeholder.
    for (const TeacherRegister::Test &t : tests)
        Cli::print(stdout,
                   QStringLiteral("%1\t%2\t%3 pag %4 n %5%6\n")
                       .arg(t.id)
                       .arg(t.locked ? QStringLiteral("bloccata") : QStringLiteral("sbloccata"),
                            StoredText::escaped(t.name), StoredText::escaped(t.page),
                            StoredText::escaped(t.number),
                            packs.contains(t.id) ? QStringLiteral("\tpacchetto") : QString()));
    return status;
}

// --- lock, unlock

namespace {
// Reports the outcome for both lock and unlock. It changes nothing itself: the register call is
// the first argument and so has finished before this body runs.
int lockedOrNot(int status, qint32 id, bool locked)
{
    if (status == 0)
        Cli::print(stdout,
                   QStringLiteral("verifica %1 %2\n")
                       .arg(id)
                       .arg(locked ? QStringLiteral("bloccata") : QStringLiteral("sbloccata")));
    return status;
}
} // namespace

Lock::Lock()
{
    name = QStringLiteral("lock");
    synopsis = QStringLiteral("FILE ID");
    summary = text("blocca la verifica ID: il programma non la fa più cominciare");
    description = summary + u'.';
    examples = {QStringLiteral("registro lock registro.mdb 312")};
    leastArguments = mostArguments = 2;
}

int Lock::execute(const QCommandLineParser &, const QStringList &arguments)
{
    const auto id = testCode(arguments[1]);
    if (!id)
        return 2;
    // The flag appears twice, once for the register and once for the message, and the two must
    // agree or the printed state would be the opposite of the stored one.
    return lockedOrNot(onRegister([&] { TeacherRegister::setLocked(arguments[0], *id, true); }),
                       *id, true);
}

Unlock::Unlock()
{
    name = QStringLiteral("unlock");
    synopsis = QStringLiteral("FILE ID");
    summary = text("sblocca la verifica ID");
    description = text("Sblocca la verifica ID, per un'altra sessione.");
    examples = {QStringLiteral("registro unlock registro.mdb 312")};
    leastArguments = mostArguments = 2;
}

int Unlock::execute(const QCommandLineParser &, const QStringList &arguments)
{
    const auto id = testCode(arguments[1]);
    if (!id)
        return 2;
    // The same call as in Lock with both flags false.
    return lockedOrNot(onRegister([&] { TeacherRegister::setLocked(arguments[0], *id, false); }),
                       *id, false);
}

// --- results

Results::Results()
{
    name = QStringLiteral("results");
    synopsis = QStringLiteral("FILE ID [--separator SEGNO]");
    summary = text("scrive i risultati di una verifica in CSV per un foglio di calcolo");
    description = text(
        "Scrive sull'uscita, in CSV per un foglio di calcolo (UTF-8 con BOM), i risultati della "
        "verifica ID: una riga per risultato con alunno, codice, data, punteggio, computer e la "
        "risposta di ogni domanda in una colonna sua. Il separatore è il punto e virgola, come "
        "lo aspettano i fogli di calcolo italiani.");
    options = {valued(QStringLiteral("separator"),
                      "il separatore: un segno, come ',' oppure tab (tra apici per la shell)",
                      "SEGNO")};
    examples = {QStringLiteral("registro results registro.mdb 312 > risultati312.csv"),
                QStringLiteral("registro results registro.mdb 312 --separator ',' > "
                               "risultati312.csv"),
                QStringLiteral("registro results \"$(registro path)\" 312 --separator tab")};
    leastArguments = mostArguments = 2;
}

int Results::execute(const QCommandLineParser &parser, const QStringList &arguments)
{
    const auto id = testCode(arguments[1]);
    if (!id)
        return 2;
    // The semicolon is the default because Italian spreadsheets use the comma in decimal numbers.
    QString separator = parser.isSet(QStringLiteral("separator"))
                            ? parser.value(QStringLiteral("separator"))
                            : QStringLiteral(";");
    // Typing a real tab in a shell is awkward, so the word tab and the two characters backslash
    // and t both stand for it. This must precede the length check, which would refuse either
    // spelling.
    if (separator == QLatin1String("tab") || separator == QLatin1String("\\t"))
        separator = QStringLiteral("\t");
    // The size is tested first, so front() is never called on an empty string. "," and a tab pass;
    // ";;" fails on length; a quote, a line break, a letter or a digit is refused because it could
    // not be told from the quoting, the row ends or the data.
    if (separator.size() != 1 || separator == QLatin1String("\"") ||
        separator.front().isLetterOrNumber() || separator == QLatin1String("\n") ||
        separator == QLatin1String("\r"))
        return fail(QStringLiteral("il separatore è un solo segno, come ; , o tab"), 2);
    QList<QStringList> rows;
    QStringList bad;
    // rows receives the table and bad the rows that could not be used, so one odd record doesn't
    // cost the user the others.
    const int status =
        onRegister([&] { rows = TeacherRegister::results(arguments[0], *id, &bad); });
    if (status != 0)
        return status;
    // fail is used here only to report: the status passed is 0, its return value is ignored, and
    // the export goes on with the remaining rows.
    for (const QString &row : bad)
        fail(QStringLiteral("riga tralasciata, %1").arg(row), 0);
    // A spreadsheet gets the text as stored; a terminal gets it escaped.
    if (::isatty(STDOUT_FILENO))
        for (QStringList &row : rows)
            for (QString &field : row)
                field = StoredText::escaped(field);
    // The check above left exactly one character, so front() is the whole separator.
    const QByteArray bytes = Csv::write(rows, separator.front());
    // The bytes are already encoded, so they go out as they are, with an explicit length, and
    // aren't converted a second time.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

// --- reset

Reset::Reset()
{
    name = QStringLiteral("reset");
    synopsis = QStringLiteral("FILE ID ALUNNO [--yes]");
    summary = text("cancella il risultato di uno studente, che può rifare la verifica");
    description =
        text("Cancella dal registro FILE il risultato della verifica ID dello studente di codice "
             "ALUNNO (registro class scrive i codici), così che possa rifarla e il nuovo risultato "
             "venga memorizzato. Mostra il risultato e chiede conferma sul terminale; senza un "
             "terminale vuole --yes.");
    options = {
        flag({QStringLiteral("y"), QStringLiteral("yes")}, "cancella senza chiedere conferma")};
    examples = {QStringLiteral("registro reset registro.mdb 312 101"),
                QStringLiteral("registro reset registro.mdb 312 101 --yes")};
    leastArguments = mostArguments = 3;
}

int Reset::execute(const QCommandLineParser &parser, const QStringList &arguments)
{
    Picked picked;
    // Asks before anything is deleted and fills picked with the test, the student and the text
    // that describes the result. The sentence about nothing being deleted is the one for a
    // refusal.
    int status = confirmResult(parser, arguments, QStringLiteral("Cancellare questo risultato?"),
                               QStringLiteral("nulla è stato cancellato"), picked);
    // Any nonzero status stops here, ahead of the deletion.
    if (status != 0)
        return status;
    status = onRegister(
        [&] { TeacherRegister::deleteResult(arguments[0], picked.test, picked.student); });
    // The description was taken before the deletion; by now the register no longer has the row to
    // read it from.
    if (status == 0)
        Cli::print(stdout, QStringLiteral("cancellato il risultato: %1\n").arg(picked.shown));
    return status;
}

// --- install-test

InstallTest::InstallTest()
{
    name = QStringLiteral("install-test");
    synopsis = QStringLiteral("ID [CARTELLA] [--from PROGRAMMA]");
    summary = text("installa il programma per un'altra verifica: una sua copia di nome "
                   "IDProgettazioneDB");
    description =
        text("Il programma fa la verifica del codice con cui comincia il suo nome. Copia "
             "312ProgettazioneDB (quello accanto a registro, o PROGRAMMA) nella CARTELLA "
             "(/usr/local/bin se manca) con il nome IDProgettazioneDB, che fa la verifica ID: la "
             "verifica va poi aggiunta al registro (registro add-test). Una copia esistente non "
             "viene toccata.");
    options = {valued(QStringLiteral("from"), "il programma da copiare", "PROGRAMMA")};
    examples = {QStringLiteral("registro install-test 313"),
                QStringLiteral("registro install-test 313 /opt/verifiche/bin")};
    // The folder is optional, so execute reads it with value() and a default and only the code by
    // index.
    leastArguments = 1;
    mostArguments = 2;
}

int InstallTest::execute(const QCommandLineParser &parser, const QStringList &arguments)
{
    const auto id = newTestCode(arguments[0]);
    if (!id)
        return 2;
    // Without --from, the program is looked for in the directory of the running executable, not in
    // the current one, so the verb works from wherever it is called.
    const QString from =
        parser.isSet(QStringLiteral("from"))
            ? parser.value(QStringLiteral("from"))
            : QCoreApplication::applicationDirPath() + QStringLiteral("/312ProgettazioneDB");
    // isExecutable is also false for a path that doesn't exist, so this one test covers a wrong
    // path and a file that can't be run.
    if (!QFileInfo(from).isExecutable())
        return fail(QStringLiteral("il programma «%1» non c'è: indicalo con --from").arg(from));
    const QDir folder(arguments.value(1, QStringLiteral("/usr/local/bin")));
    if (!folder.exists())
        return fail(QStringLiteral("la cartella «%1» non esiste").arg(folder.path()));
    // The name carries the code, which is how the copy knows its test: 313 gives
    // 313ProgettazioneDB.
    const QString to = folder.filePath(QStringLiteral("%1ProgettazioneDB").arg(*id));
    // exists() follows links and is false for a link whose target is gone, so isSymLink is needed
    // to notice that the name is taken all the same.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return fail(QStringLiteral("«%1» esiste già: nulla è stato toccato").arg(to));
    QFile source(from);
    // QFile::copy doesn't overwrite: should the name appear after the check above, the copy fails
    // and the existing file is kept.
    if (!source.copy(to))
        return fail(
            QStringLiteral("impossibile copiare in «%1»: %2").arg(to, source.errorString()));
    // Sets mode 755 whatever the source had, so that every user of the computer can run the copy
    // and only its owner can change it. It has to follow the copy, since the file must exist.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::ExeOther);
    Cli::print(stdout, QStringLiteral("installato %1: fa la verifica %2\n").arg(to).arg(*id));
    return 0;
}

// --- pending, deliver

PendingResults::PendingResults()
{
    name = QStringLiteral("pending");
    synopsis = QStringLiteral("CARTELLA");
    summary = text("scrive i risultati che un computer tiene per il registro");
    description = text(
        "Scrive i risultati che un computer ha conservato nella CARTELLA dei suoi dati "
        "(~/.local/share/VuvaDuruzozaziv dell'utente) perché il registro non li ha potuti "
        "prendere, uno per riga separati da tabulazioni, con il registro per cui sono "
        "conservati: \"in attesa\" (li consegna il prossimo avvio del programma che apre quel "
        "registro), \"già nel registro\" (rifiutati dalla chiave) o \"rifiutato\" (il registro "
        "non li accetta, per il motivo scritto in fondo alla riga): questi ultimi due restano "
        "da parte e non vengono più offerti.");
    examples = {QStringLiteral("registro pending ~/.local/share/VuvaDuruzozaziv")};
    leastArguments = mostArguments = 1;
}

int PendingResults::execute(const QCommandLineParser &, const QStringList &arguments)
{
    QList<QStringList> rows;
    // The argument is a data folder and not a register, but onRegister is used all the same, so
    // failures end in a status as in the other verbs.
    const int status = onRegister([&] { rows = PendingVerbs::pending(arguments[0]); });
    for (const QStringList &row : rows) {
        QStringList shown;
        // Fields are escaped one by one before joining; escaping the finished line would also
        // affect the tabs that separate them.
        for (const QString &field : row)
            shown << StoredText::escaped(field);
        Cli::print(stdout, shown.join(u'\t') + u'\n');
    }
    return status;
}

Deliver::Deliver()
{
    name = QStringLiteral("deliver");
    synopsis = QStringLiteral("CARTELLA FILE [--any-register]");
    summary = text("consegna al registro i risultati che un computer tiene");
    description =
        text("Consegna al registro FILE (o all'URI postgresql://) i risultati in attesa nella "
             "CARTELLA dei dati di un computer, per un computer che non avvierà più il programma: "
             "soltanto quelli conservati per quel registro (lo stesso file, o lo stesso database "
             "dello stesso server, qualunque sia l'utente). Un risultato che il registro ha già o "
             "rifiuta resta da parte; se il registro non li prende, restano in attesa (stato 1).");
    // By default only results kept for this same register are delivered; the switch is handed to
    // PendingVerbs::deliver, which does the choosing.
    options = {flag({QStringLiteral("any-register")},
                    "consegna anche i risultati conservati per un altro registro (una copia del "
                    "file in un'altra cartella, il registro di riserva)")};
    examples = {QStringLiteral("registro deliver /media/chiavetta/VuvaDuruzozaziv registro.mdb"),
                QStringLiteral("registro deliver /media/chiavetta/VuvaDuruzozaziv registro.mdb "
                               "--any-register")};
    leastArguments = mostArguments = 2;
}

int Deliver::execute(const QCommandLineParser &parser, const QStringList &arguments)
{
    Pending::Delivery d;
    const bool any = parser.isSet(QStringLiteral("any-register"));
    const int status =
        onRegister([&] { d = PendingVerbs::deliver(arguments[0], arguments[1], any); });
    // The counts mean something only after a successful call, so a failure returns before they are
    // printed.
    if (status != 0)
        return status;
    // The summary comes out even when some results are still waiting, so the user sees what was
    // delivered before reading the reason for the rest.
    Cli::print(stdout, QStringLiteral("%1 consegnati, %2 messi da parte perché già nel registro, "
                                      "%3 rifiutati, %4 ancora in attesa, %5 conservati per un "
                                      "altro registro\n")
                           .arg(d.delivered)
                           .arg(d.keptAside)
                           .arg(d.refused)
                           .arg(d.waiting)
                           .arg(d.elsewhere));
    // Only waiting results make the verb fail, with the reason in d.why. With 3 delivered, 1 kept
    // aside and 0 waiting the status is 0; with 3 delivered and 2 waiting it is a failure. Results
    // refused, kept aside or meant for another register show in the counts but leave the status at
    // 0.
    return d.waiting ? fail(d.why) : 0;
}
