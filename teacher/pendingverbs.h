#pragma once

#include <QStringList>

// The registro verbs for the results a computer keeps when the register could
// not take them (register/pendingqueue.h). Exit status as TeacherVerbs: 0
// done, 1 the queue or the register failed, 2 wrong arguments.
namespace PendingVerbs {

// registro pending DIR: the rows kept in the queue of folder DIR, one a line.
int pending(const QStringList &args);
// registro deliver DIR REGISTER: delivers them into the register file or
// server, for a computer that will not run the program again.
int deliver(const QStringList &args);

} // namespace PendingVerbs
