/*
 * Answers the command line, sets up the application and logs the run's start and its end with an
 * exit status. The program's name matters beyond display, since it heads the help, the version
 * line and the log. A run passes through answerCommandLine first and reaches init only when that
 * returns no status. Failures met on the way are left with setExitCode and read back by finish
 * after the event loop, while endNow skips the loop altogether. The name override and the pending
 * exit code are function-local statics shared by the whole process.
 */
#include "platform/program.h"

#include "core/logging.h"
#include "core/translations.h"
#include "platform/faces.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFont>

#include <cstdio>
#include <unistd.h>

// Stays outside any namespace, because Q_INIT_RESOURCE declares an external function and would not
// link from inside one.
static void initAssets()
{
    Q_INIT_RESOURCE(assets);
}

namespace Program {
namespace {
// Empty means no override, so exeName falls back to the command line.
QString &exeNameOverride()
{
    static QString name;
    return name;
}

// Starts as Done, so a run in which nobody calls setExitCode ends with 0 when the loop also
// returns 0.
ExitCode &exitCodeSetting()
{
    static ExitCode code = ExitCode::Done;
    return code;
}

void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

QString helpText()
{
    QString text =
        QStringLiteral("uso: %1 [--help | --version]\n"
                       "\n"
                       "Autovalutazione a tempo sulla progettazione di basi di dati: lo studente\n"
                       "sceglie il suo nome dalla classe del registro della scuola, risponde a\n"
                       "cinque domande e vede il punteggio, che va nel registro. La verifica è il\n"
                       "codice con cui comincia il nome del programma: 312ProgettazioneDB fa la\n"
                       "verifica 312, una sua copia o un collegamento 313ProgettazioneDB la 313\n"
                       "(registro install-test 313 la fa).\n"
                       "\n"
                       "Opzioni:\n"
                       "  -h, --help     mostra questo aiuto ed esce\n"
                       "  -v, --version  mostra la versione ed esce\n"
                       "\n"
                       "Stato di uscita:\n")
            .arg(exeName());
    // The texts come from describe, so the help and the log word a status alike: NoRegister gives
    // the row "  3  nessun registro raggiungibile".
    for (const ExitCode code :
         {ExitCode::Done, ExitCode::Failure, ExitCode::Usage, ExitCode::NoRegister,
          ExitCode::TestLocked, ExitCode::NoTestCode, ExitCode::NotStored})
        text += QStringLiteral("  %1  %2\n").arg(int(code)).arg(describe(code));
    text += QStringLiteral(
        "\n"
        "Il registro si imposta in /etc/xdg/VuvaDuruzozaziv/VuvaDuruzozaziv.conf\n"
        "(chiavi server e postgres); quello di riserva è\n"
        "F:/RegistroElettronicoMorvento.mdb.\n"
        "Il diario (vuva.register, vuva.storage, vuva.run) va sullo standard error.\n");
    return text;
}

} // namespace

QString describe(ExitCode code)
{
    // No default label, so that a compiler can warn when a new ExitCode has no case here.
    switch (code) {
    case ExitCode::Done:
        return QStringLiteral(
            "finita come previsto (memorizzata, ospite, esercitazione, Annulla, No)");
    case ExitCode::Failure:
        return QStringLiteral("un errore che nessun passo gestisce");
    case ExitCode::Usage:
        return QStringLiteral("riga di comando sbagliata");
    case ExitCode::NoRegister:
        return QStringLiteral("nessun registro raggiungibile");
    case ExitCode::TestLocked:
        return QStringLiteral("verifica bloccata nel registro");
    case ExitCode::NoTestCode:
        return QStringLiteral("il nome del programma non comincia con il codice di una verifica");
    case ExitCode::NotStored:
        return QStringLiteral("risultato non memorizzato nel registro");
    case ExitCode::BadExercise:
        return QStringLiteral("l'esercizio della verifica nel registro ha un errore");
    }
    // Reached for a number outside the enum, which finish can pass on from the event loop: 9 gives
    // "stato 9".
    return QStringLiteral("stato %1").arg(int(code));
}

QString title()
{
    return QStringLiteral("VuvaDuruzozaziv");
}

QString exeName()
{
    if (!exeNameOverride().isEmpty())
        return exeNameOverride();
    // argv[0], not the resolved file: a link named 313ProgettazioneDB runs 313.
    const QStringList args = QCoreApplication::arguments();
    // completeBaseName cuts at the last dot only: /opt/313ProgettazioneDB.v2.bin gives
    // 313ProgettazioneDB.v2.
    return QFileInfo(args.isEmpty() ? QCoreApplication::applicationFilePath() : args.first())
        .completeBaseName();
}

// An empty name takes the override away again.
void setExeName(const QString &name)
{
    exeNameOverride() = name;
}

int versionMajor()
{
    return VUVA_VERSION_MAJOR;
}

int versionMinor()
{
    return VUVA_VERSION_MINOR;
}

int versionRevision()
{
    return VUVA_VERSION_PATCH;
}

QString version()
{
    return QStringLiteral("%1.%2.%3")
        .arg(versionMajor())
        .arg(versionMinor())
        .arg(versionRevision());
}

std::optional<int> answerCommandLine(const QCoreApplication &app)
{
    QCommandLineParser parser;
    // The descriptions are empty because helpText writes the help, not the parser.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?"),
                                   QStringLiteral("help-all")},
                                  QString());
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QString());
    parser.addOption(help);
    parser.addOption(showVersion);
    // parse only reports an error, where process would print its own text and exit; the wording
    // and the status stay with this function.
    const bool parsed = parser.parse(app.arguments());
    // Tested before the parse result, so --version or --help is answered with status 0 even beside
    // an unknown option. With both given, the version wins.
    if (parser.isSet(showVersion)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(exeName(), version()));
        return 0;
    }
    if (parser.isSet(help)) {
        print(stdout, helpText());
        return 0;
    }
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        QString what =
            parsed ? QStringLiteral("argomento in più %1").arg(parser.positionalArguments().first())
                   : parser.errorText();
        // Looks for the argument as the user typed it, dashes and value included. For --foo=3 the
        // dashes and the part from "=" are cut, "foo" is found among the unknown names, and the
        // message quotes --foo=3. Without a match the parser's own text stays.
        for (const QString &arg : app.arguments().mid(1))
            if (arg.startsWith(u'-') &&
                parser.unknownOptionNames().contains(
                    arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1).section(u'=', 0, 0))) {
                what = QStringLiteral("opzione sconosciuta %1").arg(arg);
                break;
            }
        // Both texts go into one arg call, so a "%1" typed by the user is not replaced in turn.
        print(stderr, QStringLiteral("%1: %2\n%1 --help mostra l'uso.\n").arg(exeName(), what));
        return int(ExitCode::Usage);
    }
    return std::nullopt;
}

void init(QApplication &app)
{
    Translations::install(app);
    initAssets();
    Faces::substitute();
    QFont standard(Faces::shown(QStringLiteral("MS Sans Serif")));
    standard.setPointSize(8);
    app.setFont(standard);
    app.setApplicationName(title());
    // noquote, because the log stream would otherwise put the text in quotation marks.
    qCInfo(lcRun).noquote() << QStringLiteral("avvio: %1 %2").arg(exeName(), version());
}

namespace {
// The cast holds for any int, since ExitCode has int as its fixed underlying type; describe copes
// with values that have no name.
void logEnding(int status)
{
    qCInfo(lcRun).noquote() << QStringLiteral("fine: %1 (stato di uscita %2)")
                                   .arg(describe(ExitCode(status)))
                                   .arg(status);
}
} // namespace

void endNow(ExitCode code)
{
    logEnding(int(code));
    // _exit neither flushes stdio buffers nor runs exit handlers and static destructors, so
    // pending output would be lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(int(code));
}

// The last call wins; the value is read only in finish.
void setExitCode(ExitCode code)
{
    exitCodeSetting() = code;
}

int finish(int loopStatus)
{
    // A nonzero loop status comes first: 0 with NotStored set ends as 6, but 1 with NotStored set
    // ends as 1.
    const int status = loopStatus != 0 ? loopStatus : int(exitCodeSetting());
    logEnding(status);
    return status;
}

} // namespace Program
