// registro: keeps the school's register file or server, one verb at a time
// (registro --help lists them).
#include "cli/reopen.h"
#include "cli/verbs.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <memory>
#include <vector>

namespace {

// The fold over the comma operator pushes one object per type, left to right, so the list keeps
// the order of the template arguments. An initializer list would need copies, which unique_ptr
// doesn't allow.
template <class... Verbs> std::vector<std::unique_ptr<Command>> make()
{
    std::vector<std::unique_ptr<Command>> list;
    (list.push_back(std::make_unique<Verbs>()), ...);
    return list;
}

// The verbs in the order the help lists them: a new verb is one more name here.
const std::vector<std::unique_ptr<Command>> &verbs()
{
    // Built on the first call and reused afterwards, so usage() and the lookup in main see the
    // same objects.
    static const auto list =
        make<Create, Path, ImportClass, ShowClass, AddTest, ListTests, Lock, Unlock, Results, Reset,
             Reopen, PendingResults, Deliver, InstallTest>();
    return list;
}

QString usage()
{
    QString text = QStringLiteral("uso: registro VERBO [ARGOMENTI] [OPZIONI]\n"
                                  "     registro --help | --version\n\n");
    text += Cli::wrap(QStringLiteral("Tiene il registro della scuola in cui 312ProgettazioneDB "
                                     "legge la classe e le verifiche e scrive i risultati: un "
                                     "file SQLite sulla condivisione del server o un database "
                                     "PostgreSQL (FILE è il file, oppure un URI postgresql://)."),
                      0, 0);
    text += QStringLiteral("\nVerbi:\n");
    // The help text comes from the fields the constructors set, so a verb in the list appears here
    // without further work.
    for (const auto &v : verbs()) {
        text += QStringLiteral("  %1 %2\n").arg(v->name, v->synopsis);
        text += Cli::wrap(v->summary, 6, 6);
    }
    text += QStringLiteral("\n");
    text += Cli::wrap(QStringLiteral("registro VERBO --help mostra l'uso di un verbo, con esempi. "
                                     "Stato di uscita: 0 fatto, 1 il registro o un file ha "
                                     "rifiutato, 2 riga di comando sbagliata."),
                      0, 0);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A verb says what went wrong in its own line; QT_LOGGING_RULES shows the
    // register's log too.
    QLoggingCategory::setFilterRules(QStringLiteral("vuva.*=false"));
    // Drops the program's own name; the verb is then taken off too, so run receives only what
    // follows it.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        // Calling with no verb is a usage error: the help goes to stderr with status 2, while an
        // asked-for --help goes to stdout with 0.
        Cli::print(stderr, usage());
        return 2;
    }
    const QString verb = args.takeFirst();
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h") ||
        verb == QLatin1String("help")) {
        Cli::print(stdout, usage());
        return 0;
    }
    if (verb == QLatin1String("--version") || verb == QLatin1String("-v")) {
        Cli::print(stdout, QStringLiteral("registro %1.%2.%3\n")
                               .arg(VUVA_VERSION_MAJOR)
                               .arg(VUVA_VERSION_MINOR)
                               .arg(VUVA_VERSION_PATCH));
        return 0;
    }
    // Names are compared exactly, case included, and the verb's own status becomes the exit status
    // of the process.
    for (const auto &v : verbs())
        if (v->name == verb)
            return v->run(args);
    Cli::print(stderr, QStringLiteral("registro: verbo sconosciuto %1\n"
                                      "registro --help elenca i verbi.\n")
                           .arg(verb));
    return 2;
}
