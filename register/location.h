#pragma once

#include "core/logging.h"

#include <QString>

// Where the register lies. The data-source parts are written as on the
// school's Windows machines; on Linux, localPath maps them to where the share
// and the drive are mounted.
namespace Registro {

// What every connection string begins with.
inline QString provider()
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;");
}

// The file server's host name: the one setting of an installation, kept with
// QSettings (organisation and application "VuvaDuruzozaziv", key "server").
QString serverHost();
void setServerHost(const QString &host);
QString defaultServerHost(); // "SERVER", the name the classroom's server has

// The register on a PostgreSQL server: the second setting (key "postgres"), a
// connection URI that takes the place of the file on the share when present.
// serverUri() gives it without any password, and empty when the setting is
// absent. setServerUri stores it without any password, and refuses (false) one
// that cannot be used; an empty one removes the setting.
QString serverUri();
bool setServerUri(const QString &uri);
// What is wrong with the server setting as written, for the administrator:
// a password in it (ignored) or why it cannot be used; empty when nothing is.
QString serverSettingProblem();

// "Data Source=//HOST/dati verifiche/RegistroElettronicoMorvento.mdb", or with
// the server setting "Data Source=postgresql://..." (see server.h).
QString primaryDataSource();
// "Data Source=F:/RegistroElettronicoMorvento.mdb".
QString fallbackDataSource();

// The path after "Data Source=" in a connection string; empty when there is none.
QString dataSourcePath(const QString &connectionString);

// Whether `host` is a host name (labels of letters, digits, "-" and "_"
// between dots) or an IPv4 address, as the "server" setting must be.
bool isHostName(const QString &host);
// Why a written path cannot name the register: a share on something that is
// not a host name, or a "." or ".." in it (a "server" setting such as "..",
// "/etc" or "a/../../etc" would leave the mount root); empty when it can.
QString writtenPathProblem(const QString &written);

// The file a written path names on this machine. On Windows the path itself;
// elsewhere "//HOST/SHARE/REST" is "$REGISTRO_MOUNT_ROOT/HOST/SHARE/REST" and
// "F:/REST" is "$REGISTRO_MOUNT_ROOT/f/REST", the root being /mnt when unset.
QString localPath(const QString &written);

} // namespace Registro
