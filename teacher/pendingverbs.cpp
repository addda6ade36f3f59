#include "teacher/pendingverbs.h"

#include "register/location.h"
#include "register/registro.h"
#include "teacher/teacherregister.h"

#include <QDir>
#include <QStandardPaths>

namespace PendingVerbs {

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
                                QStringLiteral("Computer"), QStringLiteral("Conservato")}};
    for (const Pending::Entry &e : Pending::Queue(folder).entries()) {
        const Pending::Result &r = e.result;
        rows.append(
            {e.refusal.isEmpty() ? QStringLiteral("in attesa") : QStringLiteral("già nel registro"),
             QString::number(r.student), r.name, QString::number(r.test),
             r.date.toString(Qt::ISODate), QString::number(r.score), r.computer, e.queuedAt});
    }
    return rows;
}

Pending::Delivery deliver(const QString &folder, const QString &location)
{
    return deliver(folder, TeacherRegister::Access(location));
}

Pending::Delivery deliver(const QString &folder, const TeacherRegister::Access &access)
{
    Registro::Connection connection;
    TeacherRegister::connect(connection, access);
    return Pending::Queue(folder).deliver(connection);
}

} // namespace PendingVerbs
