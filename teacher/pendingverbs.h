#pragma once

#include "register/pendingqueue.h"
#include "teacher/teacherregister.h"

#include <QList>
#include <QString>
#include <QStringList>

// The teacher's side of the results a computer keeps when the register could
// not take them (register/pendingqueue.h). A failure is a Failure, a request
// the arguments do not allow a TeacherRegister::Refused.
namespace PendingVerbs {

// Where the student program on this computer keeps its queue, whichever
// program asks: its own data folder, not the asking program's.
QString thisComputersFolder();

// The rows kept in the queue of `folder`, a header first: state, student's
// code and name, test, date, score, computer, when it was kept, the register
// it was kept for and why the register refused it.
QList<QStringList> pending(const QString &folder);

// Delivers them into the register file or server `location`, for a computer
// that will not run the program again: those kept for that register (and
// those kept before registers were remembered), or with `anyRegister` every
// one waiting.
Pending::Delivery deliver(const QString &folder, const QString &location, bool anyRegister);
// The same into a register as the teacher has it open (a server's password
// held in memory).
Pending::Delivery deliver(const QString &folder, const TeacherRegister::Access &access,
                          bool anyRegister);

} // namespace PendingVerbs
