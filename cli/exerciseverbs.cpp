/*
 * Writes an exercise pack out to a folder, checks a folder, or puts a folder's pack into the
 * register. The constructors only set texts and argument counts; each execute takes its arguments
 * by position, hands the work to TeacherExercises or Exercise, and turns the outcome into an exit
 * status, 2 being the one for a test code that can't be used. Checking and adding share checked(),
 * so a folder that fails one fails the other. Register calls run inside onRegister, whose lambda
 * leaves its result in a local variable.
 */
#include "cli/exerciseverbs.h"

#include "teacher/exercises.h"

namespace {
// Reads the literal's bytes as UTF-8, so the accented letters of the Italian texts don't depend on
// the locale.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Every fault of a folder, one per line on stderr; whether there was none.
bool checked(const QString &dir, std::optional<Exercise::Pack> *pack)
{
    // Both conditions count: a folder with no fault listed but no pack either is still a failure.
    // After true, callers can therefore dereference *pack without testing it again.
    QList<Exercise::Fault> faults;
    *pack = TeacherExercises::checkFolder(dir, &faults);
    for (const Exercise::Fault &f : faults)
        Cli::print(stderr, Exercise::describe(f, dir) + u'\n');
    return faults.isEmpty() && pack->has_value();
}
} // namespace

// --- export-exercise

ExportExercise::ExportExercise()
{
    name = QStringLiteral("export-exercise");
    synopsis = QStringLiteral("FILE ID CARTELLA");
    summary = text("scrive l'esercizio di una verifica in una cartella, da cui partire");
    description = text(
        "Scrive nella CARTELLA nuova (o vuota) l'esercizio della verifica ID: il file "
        "verifica.txt, un disegno .ui per domanda, da aprire con Qt Designer, e le immagini .png. "
        "Per la 312 è l'esercizio del programma, il modello da cui partire per uno nuovo; per "
        "un'altra verifica, il pacchetto che il registro FILE ne conserva.");
    examples = {QStringLiteral("registro export-exercise registro.mdb 312 biblioteca"),
                QStringLiteral("registro export-exercise registro.mdb 313 copia313")};
    // execute reads arguments[0] to arguments[2] without looking at the size, so it depends on
    // exactly three being required.
    leastArguments = mostArguments = 3;
}

int ExportExercise::execute(const QCommandLineParser &, const QStringList &arguments)
{
    const auto id = testCode(arguments[1]);
    if (!id)
        return 2;
    std::optional<Exercise::Pack> pack;
    // onRegister hands back only a status, so the pack travels through the captured variable. A
    // nonzero status ends the verb before the folder is touched.
    if (const int status =
            onRegister([&] { pack = TeacherExercises::exercisePack(arguments[0], *id); });
        status != 0)
        return status;
    // The register call succeeded but gave no pack: the test has none of its own, and the message
    // sends the user to export 312 instead.
    if (!pack)
        return fail(text("la verifica %1 non ha un pacchetto nel registro: fa l'esercizio del "
                         "programma (registro export-exercise FILE 312 CARTELLA)")
                        .arg(*id));
    QString error;
    if (!Exercise::writeFolder(*pack, arguments[2], &error))
        return fail(error);
    Cli::print(stdout, text("esercizio della verifica %1 scritto in %2 (%3 domande)\n")
                           .arg(*id)
                           .arg(arguments[2])
                           .arg(pack->designs.size()));
    return 0;
}

// --- check-exercise

CheckExercise::CheckExercise()
{
    name = QStringLiteral("check-exercise");
    synopsis = QStringLiteral("CARTELLA");
    summary = text("controlla il pacchetto di un esercizio e ne scrive ogni errore");
    description = text(
        "Controlla la CARTELLA di un esercizio come la controlla il programma prima di "
        "cominciare: verifica.txt, ogni disegno .ui e ogni immagine. Scrive ogni errore su una "
        "riga, \"FILE:RIGA: testo\" (riga 0: il file intero), ed esce con 1 se ce n'è almeno "
        "uno.");
    examples = {QStringLiteral("registro check-exercise biblioteca")};
    leastArguments = mostArguments = 1;
}

int CheckExercise::execute(const QCommandLineParser &, const QStringList &arguments)
{
    std::optional<Exercise::Pack> pack;
    // checked() has already printed the faults on stderr, so the status is all that is left to
    // give; stdout stays empty unless the folder passes.
    if (!checked(arguments[0], &pack))
        return 1;
    Cli::print(stdout, text("%1: nessun errore, verifica %2, %3 domande\n")
                           .arg(arguments[0], pack->code)
                           .arg(pack->designs.size()));
    return 0;
}

// --- add-exercise

AddExercise::AddExercise()
{
    name = QStringLiteral("add-exercise");
    synopsis = QStringLiteral("FILE ID CARTELLA");
    summary = text("controlla l'esercizio di una cartella e lo mette nel registro per la verifica");
    description =
        text("Controlla la CARTELLA come check-exercise e, se non ha errori, la conserva nel "
             "registro FILE come l'esercizio della verifica ID, che deve già esserci (add-test) e "
             "avere ID come codice in verifica.txt. Da lì la prende il programma di ogni computer. "
             "Un esercizio si sostituisce finché la verifica non ha risultati; la 312 fa sempre "
             "l'esercizio del programma.");
    examples = {QStringLiteral("registro add-exercise registro.mdb 313 biblioteca")};
    leastArguments = mostArguments = 3;
}

int AddExercise::execute(const QCommandLineParser &, const QStringList &arguments)
{
    const auto id = newTestCode(arguments[1]);
    if (!id)
        return 2;
    std::optional<Exercise::Pack> pack;
    // The check comes before the register is opened for storing, which is what makes the message
    // true: with one fault or ten, store is never reached.
    if (!checked(arguments[2], &pack))
        return fail(text("%1 ha degli errori: nulla è stato scritto").arg(arguments[2]));
    // checked() returned true, so *pack holds a value here. The success line below is printed only
    // once the store has given status 0.
    const int status = onRegister([&] { TeacherExercises::store(arguments[0], *id, *pack); });
    if (status == 0)
        Cli::print(stdout, text("esercizio «%1» (versione %2) messo nel registro per la "
                                "verifica %3\n")
                               .arg(pack->title, pack->version)
                               .arg(*id));
    return status;
}
