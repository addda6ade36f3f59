/*
 * Finds, opens and remembers registers for the console, and logs the changes made to them. A
 * source is a server's URI or a file's path, and isServerUri() decides which rules apply to it.
 * open() turns a source into an Access that has passed the register's check; who() and logChange()
 * then describe what was done with that Access. The role and the recent sources live in QSettings,
 * reached anew at each call, so a stored change is there for the next reader.
 */
#include "console/access.h"

#include "platform/messagebox.h"
#include "register/location.h"
#include "register/server.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>

#include <pwd.h>
#include <unistd.h>

// Info is the lowest level let through by default, so the changes done (info) and those refused
// (warning) both reach the log.
Q_LOGGING_CATEGORY(lcConsole, "vuva.console", QtInfoMsg)

namespace ConsoleAccess {
namespace {
QSettings settings()
{
    return QSettings(QStringLiteral("VuvaDuruzozaziv"), QStringLiteral("registro-verifiche"));
}

const int RecentCount = 8;
} // namespace

QString title()
{
    return QStringLiteral("Registro delle verifiche");
}

QString withRole(const QString &uri, const QString &role)
{
    Registro::ServerAddress address = Registro::parseServerUri(uri);
    address.user = role;
    return address.uri();
}

QString teacherRole()
{
    const QString role = settings().value(QStringLiteral("ruolo")).toString().trimmed();
    // A role that is missing or only spaces counts as none, so storing an empty one brings back
    // "prof".
    return role.isEmpty() ? QStringLiteral("prof") : role;
}

void setTeacherRole(const QString &role)
{
    settings().setValue(QStringLiteral("ruolo"), role.trimmed());
}

QString thisComputer()
{
    if (const QString uri = Registro::serverUri(); !uri.isEmpty())
        return withRole(uri, teacherRole());
    QString primary = Registro::localPath(Registro::dataSourcePath(Registro::primaryDataSource()));
    if (QFileInfo::exists(primary))
        return primary;
    const QString fallback =
        Registro::localPath(Registro::dataSourcePath(Registro::fallbackDataSource()));
    // With neither file there the primary path is returned all the same: the result may name a
    // file that does not exist.
    return QFileInfo::exists(fallback) ? fallback : primary;
}

QStringList recent()
{
    return settings().value(QStringLiteral("recenti")).toStringList();
}

void remember(const QString &source)
{
    // A server's URI is kept as parseServerUri writes it: without a password.
    const QString kept =
        Registro::isServerUri(source) ? Registro::parseServerUri(source).uri() : source;
    QStringList list = recent();
    list.removeAll(kept);
    list.prepend(kept);
    settings().setValue(QStringLiteral("recenti"), list.mid(0, RecentCount));
}

bool showFailure(const QString &message)
{
    QString text = message;
    // An empty message has no first letter to raise, and text[0] must not be touched.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    MessageBox::show(text, MessageBox::Buttons::Ok, MessageBox::Icon::Exclamation, title());
    // False in every case, so that attempt() can return this call as its own result.
    return false;
}

QString who(const TeacherRegister::Access &access)
{
    // The account, not $USER, which anyone can set.
    const passwd *account = getpwuid(getuid());
    // getpwuid() gives null for a user id without an account entry; the number then stands in for
    // the name, as "uid 1000".
    QString user =
        account ? QString::fromLocal8Bit(account->pw_name) : QStringLiteral("uid %1").arg(getuid());
    if (Registro::isServerUri(access.source)) {
        QString role = Registro::parseServerUri(access.source).user;
        // A URI without a user leaves the choice to the PostgreSQL client, which takes PGUSER and
        // then the account's name; the same order is followed here.
        if (role.isEmpty())
            role = qEnvironmentVariable("PGUSER", user);
        user += QStringLiteral(" (ruolo %1)").arg(role);
    }
    return user;
}

void logChange(const TeacherRegister::Access &access, const QString &what, const QString &refusal)
{
    // The source as the console keeps it: a server's URI without a password.
    const QString where = Registro::withoutPassword(access.source);
    const QString line = QStringLiteral("%1: %2, registro %3").arg(who(access), what, where);
    if (refusal.isEmpty())
        qCInfo(lcConsole).noquote() << line;
    else
        qCWarning(lcConsole).noquote() << line << "- non riuscito:" << refusal;
}

std::optional<TeacherRegister::Access> open(QWidget *parent, const QString &source)
{
    TeacherRegister::Access access(source);
    if (Registro::isServerUri(source))
        access.source = Registro::parseServerUri(source).uri();
    // Each round checks the register with the password known so far. The loop ends on success, a
    // refusal, a failure that a password can't cure, or Cancel; only a server asking for a
    // password leads to another round.
    for (;;) {
        try {
            TeacherRegister::check(access);
            return access;
        } catch (const TeacherRegister::Refused &refused) {
            showFailure(refused.message);
            return std::nullopt;
        } catch (const Failure &failure) {
            if (!Registro::isServerUri(access.source) ||
                !TeacherRegister::wantsPassword(failure.description())) {
                showFailure(failure.description());
                return std::nullopt;
            }
            const Registro::ServerAddress address = Registro::parseServerUri(access.source);
            const QString role =
                address.user.isEmpty() ? qEnvironmentVariable("USER") : address.user;
            bool ok = false;
            // The line about a rejected password appears only when a non-empty one has already
            // been tried.
            const QString password = QInputDialog::getText(
                parent, QStringLiteral("Password del registro"),
                (access.password.isEmpty()
                     ? QString()
                     : QStringLiteral("La password non è stata accettata.\n")) +
                    QStringLiteral("Password del ruolo «%1» sul server %2:")
                        .arg(role, address.host),
                QLineEdit::Password, QString(), &ok);
            if (!ok)
                return std::nullopt;
            // Kept beside the source and not in its URI, so that remembering or logging the source
            // does not carry it along.
            access.password = password;
        }
    }
}

} // namespace ConsoleAccess
