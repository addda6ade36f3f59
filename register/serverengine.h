#pragma once

#include "register/engine.h"
#include "register/server.h"

namespace Registro {

// The register as a database on a PostgreSQL server (server.h). The server
// waits for its own locks; a server too busy to take a connection is waited
// for as a busy file is.
class ServerEngine final : public DatabaseEngine
{
public:
    explicit ServerEngine(const ServerAddress &address);

    void open(const QString &user, const QString &password) override;
    QString tableStatement(const QString &name) override;
    // The student's steps store and read results through the register's
    // functions; any other statement runs as it is written.
    QString worded(const QString &statement) const override;
    void run(QSqlQuery &query, const QString &statement, const QVariantList &values) override;
    Failure failure(Call call, const QSqlError &error) const override;

private:
    ServerAddress m_address;
};

} // namespace Registro
