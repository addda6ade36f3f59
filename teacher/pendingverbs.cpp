#include "teacher/pendingverbs.h"

#include "register/location.h"
#include "register/registro.h"
#include "teacher/teacherregister.h"

namespace PendingVerbs {

namespace {
QString stateText(Pending::Entry::State state)
{
    switch (state) {
    case Pending::Entry::State::Waiting:
        return QStringLiteral("in attesa");
    case Pending::Entry::State::AlreadyStored:
        return QStringLiteral("già nel registro");
    case Pending::Entry::State::Refused:
        break;
    }
    return QStringLiteral("rifiutato");
}
} // namespace

QList<QStringList> pending(const QString &folder)
{
    QList<QStringList> rows = {{QStringLiteral("Stato"), QStringLiteral("IdAlunno"),
                                QStringLiteral("Alunno"), QStringLiteral("IdVerifica"),
                                QStringLiteral("Data"), QStringLiteral("Punteggio"),
                                QStringLiteral("Computer"), QStringLiteral("Conservato"),
                                QStringLiteral("Registro"), QStringLiteral("Motivo")}};
    for (const Pending::Entry &e : Pending::Queue(folder).entries()) {
        const Pending::Result &r = e.result;
        rows.append({stateText(e.state), QString::number(r.student), r.name,
                     QString::number(r.test), r.date.toString(Qt::ISODate),
                     QString::number(r.score), r.computer, e.queuedAt, e.keptFor, e.refusal});
    }
    return rows;
}

Pending::Delivery deliver(const QString &folder, const QString &location, bool anyRegister)
{
    // The connection string cannot carry a ";" in its data source.
    if (location.contains(u';'))
        throw TeacherRegister::Refused{
            QStringLiteral("il nome del file del registro non può contenere \";\"")};
    Registro::Connection connection;
    connection.open(Registro::provider() + QStringLiteral("Data Source=") + location);
    return Pending::Queue(folder).deliver(connection, anyRegister
                                                          ? Pending::Scope::AnyRegister
                                                          : Pending::Scope::ThisRegisterOrUnmarked);
}

} // namespace PendingVerbs
