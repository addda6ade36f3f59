/*
 * Turns the words after a verb into that verb's work and an exit status. run parses them, answers
 * a request for help, checks the number of arguments and only then calls the verb's execute. From
 * there a verb can use the shared checks for codes and the confirmation of a result, which print
 * their own error and leave the caller just a status to return. Errors go through fail, so they
 * share one form on stderr.
 */
#include "cli/command.h"

#include "teacher/storedtext.h"
#include "teacher/teacherregister.h"

#include <QTextStream>

#include <algorithm>
#include <limits>

#include <unistd.h>

namespace Cli {

// Converts to the terminal's locale encoding; the temporary bytes live until fputs has returned.
void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

// Fills lines greedily and ends with a newline. With width 10 and no indent, "aaaa bbbb cccc"
// reaches column 9 after two words; the third would need 14, so it starts a new line. Runs of
// spaces collapse to one, and a word longer than the width stays whole and overruns.
QString wrap(const QString &text, int indent, int firstIndent, int width)
{
    QString out(firstIndent, u' ');
    qsizetype column = firstIndent;
    bool lineEmpty = true;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += u'\n' + QString(indent, u' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += u' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + u'\n';
}

} // namespace Cli

namespace {
// Shared by run, which parses it, and help, which lists it; built on first use.
const QCommandLineOption &helpOption()
{
    static const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                         QStringLiteral("mostra questo aiuto"));
    return help;
}

// One-letter names get one dash and longer ones two, as in "-h, --help"; an option with a value
// ends in its name, as in "--limit N".
QString optionNames(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &n : option.names())
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}
} // namespace

// Line breaks become spaces before escaping, so the message stays on one line. Handing the status
// back lets a caller write return fail(...).
int Command::fail(const QString &message, int status) const
{
    QString line = message;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    // A message may quote stored text: nothing in it steers the terminal.
    Cli::print(stderr, QStringLiteral("registro %1: %2\n").arg(name, StoredText::escaped(line)));
    return status;
}

// Parses in 64 bits so that a value too large for qint32 is refused instead of wrapping:
// 3000000000 parses, but exceeds 2147483647. Prints nothing, leaving the wording to the caller.
std::optional<qint32> Command::wholeNumber(const QString &text, qint32 least)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < least || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// The error is already printed when this returns nothing, so the caller only has to return 2.
std::optional<qint32> Command::testCode(const QString &text) const
{
    const auto id = wholeNumber(text, 1);
    if (!id)
        fail(QStringLiteral("il codice della verifica \"%1\" non è un numero intero da 1 a %2")
                 .arg(text)
                 .arg(std::numeric_limits<qint32>::max()),
             2);
    return id;
}

std::optional<qint32> Command::newTestCode(const QString &text) const
{
    const std::optional<qint32> code = TeacherRegister::testCode(text);
    if (!code)
        fail(QStringLiteral("il codice della verifica \"%1\" non è di tre cifre da 100 a 999: "
                            "il programma lo legge dalle prime tre lettere del suo nome")
                 .arg(text),
             2);
    return code;
}

QString Command::help() const
{
    QString text = QStringLiteral("uso: registro %1 %2\n\n").arg(name, synopsis);
    text += Cli::wrap(description, 0, 0);
    QList<QCommandLineOption> all = options;
    all.append(helpOption());
    qsizetype column = 0;
    // The widest option sets the column for the descriptions. "-h, --help" alone is 10 wide, so
    // descriptions start at 14: two spaces, the names, two more.
    for (const QCommandLineOption &o : all)
        column = std::max(column, optionNames(o).size());
    text += QStringLiteral("\nOpzioni:\n");
    for (const QCommandLineOption &o : all) {
        const QString names = optionNames(o);
        const int indent = int(column) + 4;
        text += QStringLiteral("  ") + names + QString(column - names.size() + 2, u' ');
        // The names already fill the first line's indent, so that part is cut off the wrapped
        // text.
        text += Cli::wrap(o.description(), indent, indent).mid(indent);
    }
    if (!examples.isEmpty()) {
        text += QStringLiteral("\nEsempi:\n");
        for (const QString &e : examples)
            text += QStringLiteral("  ") + e + u'\n';
    }
    return text;
}

int Command::run(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOptions(options);
    parser.addOption(helpOption());
    const bool parsed = parser.parse(QStringList{QStringLiteral("registro")} + args);
    // Asked before the parse result and the argument count are looked at, so help works on an
    // incomplete or wrong line too.
    if (parser.isSet(helpOption())) {
        Cli::print(stdout, help());
        return 0;
    }
    if (!parsed) {
        for (const QString &a : args) {
            // Reduces the word to the form the parser reports: "--limt=3" becomes "limt".
            const QString bare =
                a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1).section(u'=', 0, 0);
            if (a.startsWith(u'-') && parser.unknownOptionNames().contains(bare))
                return fail(QStringLiteral("opzione sconosciuta %1").arg(a), 2);
        }
        // The one other fault: an option's value missing at the end of the line.
        return fail(QStringLiteral("%1 vuole un valore").arg(args.value(args.size() - 1)), 2);
    }
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() < leastArguments || arguments.size() > mostArguments)
        return fail(QStringLiteral("uso: registro %1 %2").arg(name, synopsis), 2);
    return execute(parser, arguments);
}

// Needs three arguments and a "yes" option among the verb's own. The codes and the terminal are
// checked before the register is read.
int Command::confirmResult(const QCommandLineParser &parser, const QStringList &arguments,
                           const QString &question, const QString &refused, Picked &picked) const
{
    const auto test = testCode(arguments[1]);
    if (!test)
        return 2;
    const auto student = wholeNumber(arguments[2], 0);
    if (!student)
        return fail(QStringLiteral("il codice dello studente \"%1\" non è un numero intero")
                        .arg(arguments[2]),
                    2);
    const QString &file = arguments[0];
    const bool yes = parser.isSet(QStringLiteral("yes"));
    if (!yes && !::isatty(STDIN_FILENO))
        return fail(QStringLiteral("senza un terminale per la conferma ci vuole --yes"), 2);

    std::optional<ResultsTable::Result> found;
    QString who;
    const int status = onRegister([&] {
        found = TeacherRegister::findResult(file, *test, *student);
        for (const ResultsTable::Student &s : TeacherRegister::classList(file))
            if (s.code == *student)
                who = s.name;
    });
    if (status != 0)
        return status;
    if (!found)
        return fail(QStringLiteral("nessun risultato dell'alunno %1 per la verifica %2")
                        .arg(*student)
                        .arg(*test));
    picked = {*test, *student, {}};
    // The one arg call with several strings fills the places in a single pass, so a "%1" inside a
    // stored name is not taken for a place.
    picked.shown =
        QStringLiteral("verifica %1 di %2 (%3): punteggio %4 del %5, computer %6")
            .arg(QString::number(*test),
                 who.isEmpty() ? QStringLiteral("?") : StoredText::escaped(who),
                 QString::number(*student), StoredText::escaped(found->score),
                 found->date.toString(Qt::ISODate), StoredText::escaped(found->computer));
    // Nothing is printed on this path; the caller has the description in picked.shown.
    if (yes)
        return 0;
    Cli::print(stdout, picked.shown + u'\n' + question + QStringLiteral(" [s/N] "));
    // The prompt has no newline, so it could stay in the buffer while the program waits for input.
    std::fflush(stdout);
    const QString answer = QTextStream(stdin).readLine().trimmed().toLower();
    // The default is no: an empty line or the end of the input also counts as a refusal, with
    // status 1. picked is already filled by then, so callers must go by the status.
    if (answer != QLatin1String("s") && answer != QLatin1String("si") &&
        answer != QStringLiteral("sì"))
        return fail(refused);
    return 0;
}
