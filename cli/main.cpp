// registro: keeps the school's register file or server. Each verb is one job:
//   registro create FILE|URI [--demo]
//   registro path [primary|fallback]
//   registro import-class | add-test | lock | unlock | results (teacher/teacherverbs.h)
#include "register/location.h"
#include "register/make.h"
#include "register/server.h"
#include "teacher/pendingverbs.h"
#include "teacher/teacherverbs.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {
struct Verb
{
    const char *name;
    const char *usage;
    const char *summary;
    std::function<int(const QStringList &)> run;
};

void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

int create(const QStringList &args)
{
    QStringList files;
    bool demo = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--demo"))
            demo = true;
        else if (a.startsWith(QLatin1String("--"))) {
            print(stderr, QStringLiteral("registro create: opzione sconosciuta %1\n").arg(a));
            return 2;
        } else
            files << a;
    }
    if (files.size() != 1) {
        print(stderr, QStringLiteral("uso: registro create FILE|URI [--demo]\n"));
        return 2;
    }
    const QString error = RegistroNuovo::create(files.first(), demo);
    if (!error.isEmpty()) {
        print(stderr, QStringLiteral("registro create: %1\n").arg(error));
        return 1;
    }
    print(stdout, QStringLiteral("creato %1%2\n")
                      .arg(Registro::withoutPassword(files.first()),
                           demo ? QStringLiteral(" con la classe dimostrativa") : QString()));
    return 0;
}

int path(const QStringList &args)
{
    const QString which = args.value(0, QStringLiteral("primary"));
    if (args.size() > 1 ||
        (which != QLatin1String("primary") && which != QLatin1String("fallback"))) {
        print(stderr, QStringLiteral("uso: registro path [primary|fallback]\n"));
        return 2;
    }
    const QString source = which == QLatin1String("primary") ? Registro::primaryDataSource()
                                                             : Registro::fallbackDataSource();
    const QString written = Registro::dataSourcePath(source);
    if (Registro::isServerUri(written)) {
        // The server's URI, never with a password.
        if (const QString problem = Registro::serverSettingProblem(); !problem.isEmpty())
            print(stderr, QStringLiteral("registro path: %1\n").arg(problem));
        print(stdout, written + QLatin1Char('\n'));
        return 0;
    }
    print(stdout, Registro::localPath(written) + QLatin1Char('\n'));
    return 0;
}

const QList<Verb> &verbs()
{
    static const QList<Verb> v = {
        {"create", "create FILE|URI [--demo]",
         "crea un registro vuoto nel file FILE (che non deve esistere) o, con un URI "
         "postgresql://, le sue tabelle e i diritti del ruolo registro_aula nel database del "
         "server (collegandosi come il proprietario del database, con la password del file delle "
         "password); con --demo vi mette una classe di prova e le verifiche 312 (sbloccata), 313 "
         "(bloccata) e 314 (bloccato nullo)",
         create},
        {"path", "path [primary|fallback]",
         "scrive il file in cui il programma cerca il registro principale (sul server indicato "
         "dall'impostazione \"server\") o quello di riserva (F:), secondo REGISTRO_MOUNT_ROOT; "
         "con l'impostazione \"postgres\" il registro principale è l'URI del server, scritto "
         "senza password",
         path},
        {"import-class", "import-class FILE CSV [--codes-from-file | --first-code N]",
         "aggiunge al registro FILE la classe del file CSV salvato da un foglio di calcolo "
         "(separatore virgola o punto e virgola, UTF-8 o Windows-1252), nell'ordine del file. La "
         "prima riga nomina le colonne: NomeAlunno (oppure Cognome e Nome) e IdAlunno. I codici "
         "vengono dal file (--codes-from-file, il modo normale) o sono dati in sequenza da N "
         "(--first-code N). Una riga sbagliata, o un codice che il registro ha già, rifiuta "
         "tutto il file indicandone la riga: nulla viene scritto",
         TeacherVerbs::importClass},
        {"add-test", "add-test FILE ID NOME PAGINA NUMERO",
         "aggiunge la verifica ID (il codice con cui comincia il nome del programma, per "
         "esempio 312) con il titolo dell'esercizio NOME, la sua PAGINA e il suo NUMERO; la "
         "verifica nasce sbloccata",
         TeacherVerbs::addTest},
        {"lock", "lock FILE ID", "blocca la verifica ID: il programma non la fa più cominciare",
         TeacherVerbs::lock},
        {"unlock", "unlock FILE ID", "sblocca la verifica ID", TeacherVerbs::unlock},
        {"results", "results FILE ID [--separator ;]",
         "scrive sull'uscita, in CSV per un foglio di calcolo (UTF-8 con BOM), i risultati "
         "della verifica ID: una riga per risultato con alunno, codice, data, punteggio, "
         "computer e la risposta di ogni domanda in una colonna sua. Il separatore è il punto e "
         "virgola, come lo aspettano i fogli di calcolo italiani; --separator , (o tab) lo "
         "cambia. Esempio: registro results registro.mdb 312 > risultati.csv",
         TeacherVerbs::results},
        {"pending", "pending CARTELLA",
         "elenca i risultati che un computer ha conservato nella CARTELLA dei suoi dati "
         "(~/.local/share/VuvaDuruzozaziv) perché il registro non li ha potuti prendere",
         PendingVerbs::pending},
        {"deliver", "deliver CARTELLA REGISTRO",
         "consegna al registro REGISTRO (file o URI postgresql://) i risultati conservati nella "
         "CARTELLA, per un computer che non avvierà più il programma",
         PendingVerbs::deliver},
    };
    return v;
}

void usage(FILE *to)
{
    print(to, QStringLiteral("uso: registro VERBO [ARGOMENTI]\n\nVerbi:\n"));
    for (const Verb &v : verbs())
        print(to, QStringLiteral("  %1\n      %2\n")
                      .arg(QLatin1String(v.usage), QString::fromUtf8(v.summary)));
    print(to, QStringLiteral("\nregistro VERBO --help mostra l'uso di un verbo.\n"));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage(stderr);
        return 2;
    }
    const QString verb = args.takeFirst();
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h") ||
        verb == QLatin1String("help")) {
        usage(stdout);
        return 0;
    }
    for (const Verb &v : verbs()) {
        if (verb != QLatin1String(v.name))
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            print(stdout, QStringLiteral("uso: registro %1\n  %2\n")
                              .arg(QLatin1String(v.usage), QString::fromUtf8(v.summary)));
            return 0;
        }
        return v.run(args);
    }
    print(stderr, QStringLiteral("registro: verbo sconosciuto %1\n\n").arg(verb));
    usage(stderr);
    return 2;
}
