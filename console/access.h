#pragma once

#include "teacher/teacherregister.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// How the console reaches a register: this computer's (the student program's
// location rules and settings), a file or a server chosen by the teacher, the
// recent ones. On a server it connects as the teacher's own role, never as the
// classroom's; a password the server wants is asked for and kept in memory only.
namespace ConsoleAccess {

// The window title of the console's boxes.
QString title();

// This computer's register: the server setting with the teacher's role in
// place of the classroom's, else the file on the share, else the one on F:.
QString thisComputer();

// A server URI with `role` as its user, without any password.
QString withRole(const QString &uri, const QString &role);

// The role the console connects with: the last one used, else "prof", the
// teachers' role of the server's set-up.
QString teacherRole();
void setTeacherRole(const QString &role);

// The registers opened lately, the last first; never a password.
QStringList recent();
void remember(const QString &source);

// Checks that `source` is a register this teacher may keep, asking for a
// password while the server wants one; tells the teacher why not otherwise.
std::optional<TeacherRegister::Access> open(QWidget *parent, const QString &source);

// Runs a step on the register; a refusal or a failure is shown in a box.
template <typename Step> bool attempt(Step step);
bool showFailure(const QString &message);

// Who makes a change: the user logged in on this computer and, on a server,
// the role the console connects as.
QString who(const TeacherRegister::Access &access);
// Writes a change the console made, or tried, to the log (vuva.console).
void logChange(const TeacherRegister::Access &access, const QString &what, const QString &refusal);

// A step that changes the register: run as attempt() does, then logged with
// who asked for it, done or refused.
template <typename Step>
bool change(const TeacherRegister::Access &access, const QString &what, Step step);

} // namespace ConsoleAccess

#include "core/failure.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcConsole) // vuva.console: every change the console makes, and who

template <typename Step> bool ConsoleAccess::attempt(Step step)
{
    try {
        step();
        return true;
    } catch (const TeacherRegister::Refused &refused) {
        return showFailure(refused.message);
    } catch (const Failure &failure) {
        return showFailure(failure.description());
    }
}

template <typename Step>
bool ConsoleAccess::change(const TeacherRegister::Access &access, const QString &what, Step step)
{
    QString refusal;
    const bool done = attempt([&] {
        try {
            step();
        } catch (const TeacherRegister::Refused &refused) {
            refusal = refused.message;
            throw;
        } catch (const Failure &failure) {
            refusal = failure.description();
            throw;
        }
    });
    logChange(access, what, refusal);
    return done;
}
