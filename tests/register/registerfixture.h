#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// Real register files for a test: a mount root of its own in a temporary
// folder, the file server's host name set to "aula3" in settings of its own,
// and the two places the program looks for the register.
class RegisterFixture
{
public:
    RegisterFixture();
    ~RegisterFixture();

    QString root() const { return m_dir.path(); }
    // root/mnt/aula3/dati verifiche/RegistroElettronicoMorvento.mdb
    QString primaryFile() const;
    // root/mnt/f/RegistroElettronicoMorvento.mdb
    QString fallbackFile() const;

    // A register from the schema, with the demo class and tests or empty.
    static void make(const QString &file, bool demo = true);
    // Runs statements on a register straight through SQLite, as the teachers'
    // tools do.
    static void exec(const QString &file, const QStringList &statements);
    // The first column of every row of a query.
    static QVariantList column(const QString &file, const QString &query);

private:
    QTemporaryDir m_dir;
};
