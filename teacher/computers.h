#pragma once

#include <QString>

#include <optional>

// The classroom's computers on a PostgreSQL server, one login role each, a
// member of registro_aula: what a student does with the login (its settings,
// its sessions, its connections) then reaches only that computer. Run by a
// role that may make roles, such as postgres. A request the server's roles do
// not allow is a TeacherRegister::Refused; a server that cannot be reached or
// refuses a statement, a Failure.
namespace Computers {

// The login role of the computer `name`: "aula_" and the name in lower case;
// nothing when the name is not 1 to 40 letters, digits, "_" or "-", beginning
// with a letter or a digit.
std::optional<QString> roleName(const QString &name);

// What a computer's login may do at once: the program's run, a delivery of
// kept results and a reconnection while the server still holds a lost one.
inline constexpr int DefaultConnectionLimit = 3;

struct Added
{
    QString role;
    bool existed = false;        // its attributes and settings were set again
    bool activityHidden = false; // track_activities off: only a superuser sets it
};

// Makes the computer's login on the server of `uri` (its settings reset and
// set again when it exists): LOGIN, a member of registro_aula, no other
// power, `connectionLimit` connections, and the lock, statement and idle
// transaction timeouts the program relies on.
Added add(const QString &uri, const QString &name, int connectionLimit);

struct Removed
{
    QString role;
    int sessionsEnded = 0;
};

// Takes the computer's login away: no new session, its sessions ended, the
// role dropped.
Removed remove(const QString &uri, const QString &name);

} // namespace Computers
