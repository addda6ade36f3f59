/*
 * Gives registro its two verbs for a computer's role on the server. The constructors fill in the
 * texts, options and argument counts that Command uses for help and for checking the line. Each
 * execute then calls Computers inside onRegister, which turns a failure into a printed line and a
 * status, and reports on stdout only when the step succeeded.
 */
#include "cli/computerverbs.h"

#include "teacher/computers.h"

namespace {
// One name for declaring, testing and reading the option, so the three cannot drift apart.
const QString Limit = QStringLiteral("limit");
} // namespace

AddComputer::AddComputer()
{
    name = QStringLiteral("add-computer");
    synopsis = QStringLiteral("URI NOME [--limit N]");
    summary = QStringLiteral("dà a un computer della classe un ruolo suo sul server");
    description = QString::fromUtf8(
        "Crea sul server dell'URI postgresql:// il ruolo con cui il computer NOME (il nome del suo "
        "certificato) accede al registro: aula_ e il nome in minuscolo, membro di registro_aula, "
        "senza altri poteri, con poche connessioni e i tempi di attesa del programma. Quello che "
        "uno studente fa con il ruolo (le sue impostazioni, le sue sessioni, le sue connessioni) "
        "ferma solo quel computer. Se il ruolo c'è già, ne rimette attributi e impostazioni. Va "
        "eseguito con un ruolo che può creare ruoli, come postgres; scrive la riga di "
        "pg_ident.conf che lega il certificato al ruolo.");
    // The default shown in the help comes from the same constant that execute falls back on.
    options = {QCommandLineOption(
        Limit,
        QStringLiteral("le connessioni del computer insieme, da 1 a 20 (%1 se manca)")
            .arg(Computers::DefaultConnectionLimit),
        QStringLiteral("N"))};
    examples = {QStringLiteral("registro add-computer postgresql:///registro pc07"),
                QStringLiteral("registro add-computer postgresql://aula-server/registro pc08 "
                               "--limit 2")};
    // Only URI and NOME count here; the parser takes --limit and its value out of the positional
    // arguments.
    leastArguments = mostArguments = 2;
}

int AddComputer::execute(const QCommandLineParser &parser, const QStringList &arguments)
{
    // Without --limit the default holds. Values such as 0, 21 or "x" end with status 2 before the
    // server is contacted.
    int limit = Computers::DefaultConnectionLimit;
    if (parser.isSet(Limit)) {
        const auto n = wholeNumber(parser.value(Limit), 1);
        if (!n || *n > 20)
            return fail(QStringLiteral("--limit vuole un numero intero da 1 a 20"), 2);
        limit = *n;
    }
    // Declared outside the step so that the result outlives it; it is read only after status 0.
    Computers::Added added;
    const int status =
        onRegister([&] { added = Computers::add(arguments[0], arguments[1], limit); });
    if (status != 0)
        return status;
    // The three strings fill %1 to %3 together and the number then takes %4. For computer pc07
    // with role aula_pc07, the second line ends in "aule pc07 aula_pc07".
    Cli::print(stdout, QStringLiteral("ruolo %1 %2 per il computer %3, al più %4 connessioni\n"
                                      "in pg_ident.conf: aule %3 %1\n")
                           .arg(added.role,
                                added.existed ? QStringLiteral("rimesso a posto")
                                              : QStringLiteral("creato"),
                                arguments[1])
                           .arg(limit));
    // A notice rather than a failure: fail is used for its line on stderr, with status 0, and the
    // verb still ends as done.
    if (!added.activityHidden)
        fail(QStringLiteral("track_activities resta acceso per %1: solo un superutente lo spegne")
                 .arg(added.role),
             0);
    return 0;
}

RemoveComputer::RemoveComputer()
{
    name = QStringLiteral("remove-computer");
    synopsis = QStringLiteral("URI NOME");
    summary = QStringLiteral("toglie a un computer il suo ruolo sul server");
    description = QString::fromUtf8(
        "Toglie al computer NOME l'accesso al registro sul server dell'URI postgresql://: il suo "
        "ruolo non accede più, le sue sessioni aperte vengono chiuse e il ruolo viene eliminato, "
        "così che nulla ne resti da riattivare per sbaglio. I risultati che ha memorizzato "
        "restano. Per un certificato copiato o un computer dato via; poi si toglie la sua riga "
        "da pg_ident.conf.");
    examples = {QStringLiteral("registro remove-computer postgresql:///registro pc07")};
    // There are no options of its own, so the line takes exactly the URI and the name.
    leastArguments = mostArguments = 2;
}

// On failure onRegister has already printed the reason, so the status is just passed on and stdout
// stays empty.
int RemoveComputer::execute(const QCommandLineParser &, const QStringList &arguments)
{
    Computers::Removed removed;
    const int status = onRegister([&] { removed = Computers::remove(arguments[0], arguments[1]); });
    if (status == 0)
        Cli::print(stdout, QStringLiteral("ruolo %1 eliminato, %2 sessioni chiuse\n")
                               .arg(removed.role)
                               .arg(removed.sessionsEnded));
    return status;
}
