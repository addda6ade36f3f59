#include "teacher/pendingverbs.h"

#include "core/failure.h"
#include "register/location.h"
#include "register/pendingqueue.h"
#include "register/registro.h"

#include <cstdio>

namespace PendingVerbs {
namespace {
void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

int fail(const char *verb, const QString &message, int status = 1)
{
    QString line = message;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    print(stderr, QStringLiteral("registro %1: %2\n").arg(QLatin1String(verb), line));
    return status;
}
} // namespace

int pending(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return fail("pending", QStringLiteral("uso: registro pending CARTELLA"), 2);
    QList<Pending::Entry> entries;
    try {
        entries = Pending::Queue(args[0]).entries();
    } catch (const Failure &failure) {
        return fail("pending", failure.description());
    }
    // Tab-separated, for a reader and a spreadsheet alike.
    print(stdout, QStringLiteral("Stato\tIdAlunno\tAlunno\tIdVerifica\tData\tPunteggio\tComputer\t"
                                 "Conservato\n"));
    int waiting = 0;
    for (const Pending::Entry &e : entries) {
        const Pending::Result &r = e.result;
        waiting += e.refusal.isEmpty();
        print(stdout, QStringList{e.refusal.isEmpty() ? QStringLiteral("in attesa")
                                                      : QStringLiteral("già nel registro"),
                                  QString::number(r.student), r.name, QString::number(r.test),
                                  r.date.toString(Qt::ISODate), QString::number(r.score),
                                  r.computer, e.queuedAt}
                              .join(u'\t') +
                          u'\n');
    }
    print(stderr, QStringLiteral("%1 in attesa, %2 messi da parte\n")
                      .arg(waiting)
                      .arg(entries.size() - waiting));
    return 0;
}

int deliver(const QStringList &args)
{
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) ||
        args[1].startsWith(QLatin1String("--")))
        return fail("deliver", QStringLiteral("uso: registro deliver CARTELLA REGISTRO"), 2);
    // The connection string cannot carry a ";" in its data source.
    if (args[1].contains(u';'))
        return fail("deliver",
                    QStringLiteral("il nome del file del registro non può contenere \";\""));
    Pending::Delivery d;
    try {
        Registro::Connection connection;
        connection.open(Registro::provider() + QStringLiteral("Data Source=") + args[1]);
        d = Pending::Queue(args[0]).deliver(connection);
    } catch (const Failure &failure) {
        return fail("deliver", failure.description());
    }
    print(stdout, QStringLiteral("%1 consegnati, %2 messi da parte perché già nel registro, %3 "
                                 "ancora in attesa\n")
                      .arg(d.delivered)
                      .arg(d.keptAside)
                      .arg(d.waiting));
    if (d.waiting)
        return fail("deliver", d.why);
    return 0;
}

} // namespace PendingVerbs
