#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/failure.h"
#include "teacher/teacherregister.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

// One verb of registro: its name, what it does, its own options and
// arguments, and the work itself. Exit status: 0 done, 1 the register or a
// file refused, 2 a wrong command line; a failure is one line on stderr.
class Command
{
public:
    virtual ~Command() = default;

    QString name;
    QString synopsis;     // the arguments and options, as the usage line shows them
    QString summary;      // one line, for the list of verbs
    QString description;  // a paragraph, wrapped when shown
    QStringList examples; // whole command lines, quoted as a shell takes them
    QList<QCommandLineOption> options;
    int leastArguments = 0;
    int mostArguments = 0;

    // Parses `args` (those after the verb) and runs the verb.
    int run(const QStringList &args);
    QString help() const;

protected:
    virtual int execute(const QCommandLineParser &parser, const QStringList &arguments) = 0;
    // One line on stderr: "registro VERB: message".
    int fail(const QString &message, int status = 1) const;

    // A whole number from `least` up, or nothing.
    static std::optional<qint32> wholeNumber(const QString &text, qint32 least);
    // A test's code as the register keeps it; a wrong one is told (status 2).
    std::optional<qint32> testCode(const QString &text) const;
    // A code a program can run: three digits, as its name begins.
    std::optional<qint32> newTestCode(const QString &text) const;

    // A student's result named by the arguments FILE ID ALUNNO, shown and,
    // unless --yes, confirmed on the terminal by `question` (`refused` when
    // the answer is no). 0 to go on with `picked` filled in, else the status
    // to end with.
    struct Picked
    {
        qint32 test = 0;
        qint32 student = 0;
        QString shown;
    };
    int confirmResult(const QCommandLineParser &parser, const QStringList &arguments,
                      const QString &question, const QString &refused, Picked &picked) const;

    // Runs a step on the register, turning its failures into the one line.
    template <typename Step> int onRegister(Step step) const
    {
        try {
            step();
            return 0;
        } catch (const TeacherRegister::Refused &refused) {
            return fail(refused.message);
        } catch (const Failure &failure) {
            return fail(failure.description());
        }
    }
};

namespace Cli {

// Every verb, in the order the help lists them (verbs.cpp: a new verb is one
// more name there).
const std::vector<std::unique_ptr<Command>> &verbs();

void print(FILE *to, const QString &text);

// `text` in lines of at most `width` columns, each but the first indented by
// `indent` spaces (the first by `firstIndent`).
QString wrap(const QString &text, int indent, int firstIndent, int width = 80);

} // namespace Cli
