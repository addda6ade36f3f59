#pragma once

#include "register/engine.h"

namespace Registro {

// The register as an SQLite file on the school's share, opened where it lies
// and never created. A file busy with another computer's write is waited for
// up to the busy timeout (registro.h).
class FileEngine final : public DatabaseEngine
{
public:
    // `written` is the data source's path as written (location.h); empty when
    // the data source names none.
    explicit FileEngine(const QString &written);

    void open(const QString &user, const QString &password) override;
    QString tableStatement(const QString &name) override;
    void run(QSqlQuery &query, const QString &statement, const QVariantList &values) override;
    void write(QSqlQuery &query, const QString &statement, const QVariantList &values) override;
    void writeEach(const QString &statement, const QList<QVariantList> &rows) override;
    void writeTogether(QSqlQuery &query,
                       const QList<std::pair<QString, QVariantList>> &statements) override;
    Failure failure(Call call, const QSqlError &error) const override;

private:
    QString m_problem; // why the written path cannot be the register's
};

} // namespace Registro
