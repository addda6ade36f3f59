/*
 * Grants a student a new attempt by moving their result into the history of earlier attempts.
 * confirmResult comes first and fills in which result was picked; only when it returns 0 does the
 * register change, and the text it kept is then used to report what was moved.
 */
#include "cli/reopen.h"

#include "core/clock.h"
#include "teacher/teacherregister.h"

Reopen::Reopen()
{
    name = QStringLiteral("reopen");
    synopsis = QStringLiteral("FILE ID ALUNNO [--yes]");
    summary = QStringLiteral("concede un nuovo tentativo: il risultato passa nello storico");
    description = QStringLiteral(
        "Concede allo studente di codice ALUNNO un nuovo tentativo della verifica ID: il suo "
        "risultato passa dalla tabella Valutazioni del registro FILE allo storico dei tentativi "
        "precedenti (ValutazioniPrecedenti), dove resta leggibile in registro results e nella "
        "console, e lo studente può rifare la verifica. Mostra il risultato e chiede conferma "
        "sul terminale; senza un terminale vuole --yes.");
    options = {QCommandLineOption({QStringLiteral("y"), QStringLiteral("yes")},
                                  QStringLiteral("concede il tentativo senza chiedere conferma"))};
    examples = {QStringLiteral("registro reopen registro.mdb 312 101"),
                QStringLiteral("registro reopen registro.mdb 312 101 --yes")};
    leastArguments = mostArguments = 3;
}

int Reopen::execute(const QCommandLineParser &parser, const QStringList &arguments)
{
    Picked picked;
    int status = confirmResult(parser, arguments,
                               QStringLiteral("Concedere un nuovo tentativo? Il risultato passa "
                                              "nello storico."),
                               QStringLiteral("nessun nuovo tentativo concesso"), picked);
    if (status != 0)
        return status;
    // Clock::now() is evaluated inside the lambda, after the confirmation, so time spent at the
    // prompt isn't counted.
    status = onRegister(
        [&] { TeacherRegister::reopen(arguments[0], picked.test, picked.student, Clock::now()); });
    // picked.shown was filled in before the move, so the result can still be described once it has
    // left its table.
    if (status == 0)
        Cli::print(
            stdout,
            QStringLiteral("nuovo tentativo concesso; nello storico: %1\n").arg(picked.shown));
    return status;
}
