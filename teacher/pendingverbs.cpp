/*
 * Lists and delivers the results waiting in a queue folder. pending turns the queue's entries into
 * rows of text under a header; deliver opens the register the way the teacher's other requests do
 * and hands the connection to the queue, which does the storing. Nothing is kept between calls:
 * each makes its queue from the folder it is given.
 */
#include "teacher/pendingverbs.h"

#include "register/location.h"
#include "register/registro.h"
#include "teacher/teacherregister.h"

#include <QDir>
#include <QStandardPaths>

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
        // Falls to the return below, which also gives a text for a value outside the enumeration.
        break;
    }
    return QStringLiteral("rifiutato");
}
} // namespace

QString thisComputersFolder()
{
    // The student program's application name, as Program::init sets it.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("VuvaDuruzozaziv"));
}

QList<QStringList> pending(const QString &folder)
{
    QList<QStringList> rows = {{QStringLiteral("Stato"), QStringLiteral("IdAlunno"),
                                QStringLiteral("Alunno"), QStringLiteral("IdVerifica"),
                                QStringLiteral("Data"), QStringLiteral("Punteggio"),
                                QStringLiteral("Computer"), QStringLiteral("Conservato"),
                                QStringLiteral("Registro"), QStringLiteral("Motivo")}};
    for (const Pending::Entry &e : Pending::Queue(folder).entries()) {
        const Pending::Result &r = e.result;
        // The cells follow the header's order, so a column added to one has to be added to the
        // other at the same place.
        rows.append({stateText(e.state), QString::number(r.student), r.name,
                     QString::number(r.test), r.date.toString(Qt::ISODate),
                     QString::number(r.score), r.computer, e.queuedAt, e.keptFor, e.refusal});
    }
    return rows;
}

Pending::Delivery deliver(const QString &folder, const QString &location, bool anyRegister)
{
    return deliver(folder, TeacherRegister::Access(location), anyRegister);
}

Pending::Delivery deliver(const QString &folder, const TeacherRegister::Access &access,
                          bool anyRegister)
{
    Registro::Connection connection;
    // The register is opened before the queue is asked for anything: if this throws, no result has
    // been delivered.
    TeacherRegister::openConnection(connection, access);
    return Pending::Queue(folder).deliver(connection, anyRegister
                                                          ? Pending::Scope::AnyRegister
                                                          : Pending::Scope::ThisRegisterOrUnmarked);
}

} // namespace PendingVerbs
