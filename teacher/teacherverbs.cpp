/*
 * Carries out command-line verbs on a teacher's register: import a class, add a test, lock or
 * unlock one, write its results as CSV. A verb first splits its arguments into positional texts
 * and options, then checks them, and only then calls TeacherRegister inside onRegister, which
 * turns failures into a message and a status. Bad usage or a malformed argument gives 2, a file or
 * register failure 1, success 0. Messages about problems go to stderr, so stdout carries only
 * confirmations or the CSV itself.
 */
#include "teacher/teacherverbs.h"

#include "core/failure.h"
#include "teacher/classlist.h"
#include "teacher/csv.h"
#include "teacher/teacherregister.h"

#include <QFile>
#include <QHash>

#include <cstdio>
#include <limits>
#include <optional>

namespace TeacherVerbs {
namespace {

// Converts to the system's local 8-bit encoding, since a console reads bytes and not UTF-16.
void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

// One line on stderr, whatever the message holds.
int fail(const char *verb, const QString &message, int status = 1)
{
    // The message is copied because line breaks are replaced in place: a two-line error text would
    // otherwise spread over two lines of stderr.
    QString line = message;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    // The two-argument arg() fills both places in one pass, so a "%1" inside the message is
    // printed as it stands.
    print(stderr, QStringLiteral("registro %1: %2\n").arg(QLatin1String(verb), line));
    return status;
}

// The outcome of parse(). Positional texts keep their order wherever the options stand among them.
struct Args
{
    QStringList positional;
    QHash<QString, QString> options; // a flag holds an empty text
    // Empty when parsing succeeded. Callers check it first, because after an error the other two
    // members may be incomplete.
    QString error;
};

// "--name value" or "--name=value" for the options in `valued`, "--name" for
// those in `flags`.
Args parse(const QStringList &args, const QStringList &flags, const QStringList &valued)
{
    Args parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Only a double dash marks an option, so "-5" or a file named "-x" counts as positional.
        if (!a.startsWith(QLatin1String("--"))) {
            parsed.positional.append(a);
            continue;
        }
        const qsizetype eq = a.indexOf(u'=');
        const QString name = eq < 0 ? a : a.left(eq);
        // A flag given a value, such as "--codes-from-file=1", fails this test and ends as an
        // unknown option.
        if (flags.contains(name) && eq < 0) {
            parsed.options.insert(name, QString());
        } else if (valued.contains(name)) {
            // With "--first-code=5" the value is what follows the first "=", possibly nothing.
            // With "--first-code 5" the next argument is consumed, even if it begins with "--",
            // and ++i keeps it out of the positional texts. A repeated option keeps its last
            // value.
            if (eq >= 0)
                parsed.options.insert(name, a.mid(eq + 1));
            else if (i + 1 < args.size())
                parsed.options.insert(name, args[++i]);
            else
                parsed.error = QStringLiteral("%1 vuole un valore").arg(name);
        } else {
            parsed.error = QStringLiteral("opzione sconosciuta %1").arg(a);
        }
        if (!parsed.error.isEmpty())
            break;
    }
    return parsed;
}

// A decimal whole number from `least` to the largest qint32, spaces around it allowed; nothing for
// any other text.
std::optional<qint32> wholeNumber(const QString &text, qint32 least)
{
    bool ok = false;
    // Read in 64 bits so the range can be checked before narrowing: 2147483648 parses here, then
    // is refused as one above the qint32 maximum.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < least || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// Runs a step on the register, turning its failures into the one-line message.
template <typename Step> int onRegister(const char *verb, Step step)
{
    // Only these two types are caught; any other exception passes through to the caller.
    try {
        step();
        return 0;
    } catch (const TeacherRegister::Refused &refused) {
        return fail(verb, refused.message);
    } catch (const Failure &failure) {
        return fail(verb, failure.description());
    }
}

// Prints its own message when the text is refused, so callers just return 2 without a second one.
std::optional<qint32> testId(const char *verb, const QString &text)
{
    const auto id = wholeNumber(text, 1);
    if (!id)
        fail(verb,
             QStringLiteral("il codice della verifica \"%1\" non è un numero intero da 1 a %2")
                 .arg(text)
                 .arg(std::numeric_limits<qint32>::max()),
             2);
    return id;
}

// The shared body of lock and unlock; `verb` names the command in usage and error messages.
int setLocked(const char *verb, const QStringList &args, bool locked)
{
    const Args a = parse(args, {}, {});
    if (!a.error.isEmpty())
        return fail(verb, a.error, 2);
    if (a.positional.size() != 2)
        return fail(verb, QStringLiteral("uso: registro %1 FILE ID").arg(QLatin1String(verb)), 2);
    const auto id = testId(verb, a.positional[1]);
    if (!id)
        return 2;
    const int status =
        onRegister(verb, [&] { TeacherRegister::setLocked(a.positional[0], *id, locked); });
    if (status == 0)
        print(stdout, QStringLiteral("verifica %1 %2\n")
                          .arg(*id)
                          .arg(locked ? QStringLiteral("bloccata") : QStringLiteral("sbloccata")));
    return status;
}

} // namespace

int importClass(const QStringList &args)
{
    const char *verb = "import-class";
    const Args a =
        parse(args, {QStringLiteral("--codes-from-file")}, {QStringLiteral("--first-code")});
    if (!a.error.isEmpty())
        return fail(verb, a.error, 2);
    if (a.positional.size() != 2)
        return fail(verb,
                    QStringLiteral("uso: registro import-class FILE CSV [--codes-from-file | "
                                   "--first-code N]"),
                    2);
    // Without either option the codes come from the file, so --codes-from-file merely spells out
    // the default.
    const bool sequence = a.options.contains(QStringLiteral("--first-code"));
    if (sequence && a.options.contains(QStringLiteral("--codes-from-file")))
        return fail(verb, QStringLiteral("--codes-from-file e --first-code si escludono"), 2);
    qint32 first = 1;
    if (sequence) {
        const auto n = wholeNumber(a.options.value(QStringLiteral("--first-code")), 1);
        if (!n)
            return fail(verb,
                        QStringLiteral("--first-code vuole un numero intero da 1 a %1")
                            .arg(std::numeric_limits<qint32>::max()),
                        2);
        first = *n;
    }

    const QString &csvPath = a.positional[1];
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly))
        return fail(verb,
                    QStringLiteral("impossibile leggere %1: %2").arg(csvPath, csv.errorString()));
    // The whole list is parsed before the register is touched, which is why a bad line can be
    // reported with nothing written.
    const ClassList::Parsed parsed =
        ClassList::parse(Csv::read(csv.readAll()),
                         sequence ? ClassList::Codes::Sequence : ClassList::Codes::FromFile, first);
    if (!parsed.ok())
        return fail(verb, QStringLiteral("%1, riga %2: %3 (nulla è stato scritto)")
                              .arg(csvPath)
                              .arg(parsed.badLine)
                              .arg(parsed.problem));
    const int status =
        onRegister(verb, [&] { TeacherRegister::importClass(a.positional[0], parsed.students); });
    if (status == 0)
        print(stdout, QStringLiteral("%1 studenti aggiunti, codici da %2 a %3\n")
                          .arg(parsed.students.size())
                          .arg(parsed.students.front().code)
                          .arg(parsed.students.back().code));
    return status;
}

int addTest(const QStringList &args)
{
    const char *verb = "add-test";
    const Args a = parse(args, {}, {});
    if (!a.error.isEmpty())
        return fail(verb, a.error, 2);
    if (a.positional.size() != 5)
        return fail(verb, QStringLiteral("uso: registro add-test FILE ID NOME PAGINA NUMERO"), 2);
    const auto id = testId(verb, a.positional[1]);
    if (!id)
        return 2;
    // Trimmed before the check, so a name made only of spaces is refused too.
    const QString name = a.positional[2].trimmed();
    if (name.isEmpty())
        return fail(verb, QStringLiteral("il nome della verifica è vuoto"), 2);
    // Zero is accepted for page and number, unlike the test's code, which starts at 1.
    const auto page = wholeNumber(a.positional[3], 0);
    const auto number = wholeNumber(a.positional[4], 0);
    if (!page || !number)
        return fail(verb, QStringLiteral("pagina e numero vogliono numeri interi da 0 in su"), 2);
    const int status = onRegister(
        verb, [&] { TeacherRegister::addTest(a.positional[0], *id, name, *page, *number); });
    if (status == 0)
        print(stdout, QStringLiteral("verifica %1 aggiunta, sbloccata\n").arg(*id));
    return status;
}

int lock(const QStringList &args)
{
    return setLocked("lock", args, true);
}

int unlock(const QStringList &args)
{
    return setLocked("unlock", args, false);
}

int results(const QStringList &args)
{
    const char *verb = "results";
    const Args a = parse(args, {}, {QStringLiteral("--separator")});
    if (!a.error.isEmpty())
        return fail(verb, a.error, 2);
    if (a.positional.size() != 2)
        return fail(verb, QStringLiteral("uso: registro results FILE ID [--separator ;]"), 2);
    const auto id = testId(verb, a.positional[1]);
    if (!id)
        return 2;
    QString separator = a.options.value(QStringLiteral("--separator"), QStringLiteral(";"));
    // A tab is awkward to type in a shell, so the word tab and the two characters \t both stand
    // for it.
    if (separator == QLatin1String("tab") || separator == QLatin1String("\\t"))
        separator = QStringLiteral("\t");
    // Exactly one character must remain, so "--separator=" is refused. Quotes, line breaks,
    // letters and digits are excluded because they could be confused with CSV quoting, row ends or
    // the data.
    if (separator.size() != 1 || separator == QLatin1String("\"") ||
        separator.front().isLetterOrNumber() || separator == QLatin1String("\n") ||
        separator == QLatin1String("\r"))
        return fail(verb, QStringLiteral("il separatore è un solo segno, come ; , o tab"), 2);

    QList<QStringList> rows;
    QStringList bad;
    const int status =
        onRegister(verb, [&] { rows = TeacherRegister::results(a.positional[0], *id, &bad); });
    // Nothing has reached stdout yet, so a failure never leaves a partial CSV there.
    if (status != 0)
        return status;
    // Skipped rows are warnings: they go to stderr, and the 0 passed here is ignored, so the verb
    // still succeeds.
    for (const QString &row : bad)
        fail(verb, QStringLiteral("riga tralasciata, %1").arg(row), 0);
    const QByteArray bytes = Csv::write(rows, separator.front());
    // Written by length and without print(), so the bytes from Csv::write are not converted to the
    // local encoding.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace TeacherVerbs
