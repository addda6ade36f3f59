#pragma once

#include <QStringList>

// The teacher's verbs of the registro command. Each takes the arguments after
// its name and returns the exit status: 0 done, 1 the register or the file
// refused, 2 wrong arguments; a failure is one line on stderr.
namespace TeacherVerbs {

int importClass(const QStringList &args);
int addTest(const QStringList &args);
int lock(const QStringList &args);
int unlock(const QStringList &args);
int results(const QStringList &args);

} // namespace TeacherVerbs
