/*
 * Keeps the exercise packs in the register's Esercizi table and settles which exercise a test
 * runs. Reading goes from the stored bytes to a pack and, for a test as its class sits it, on to a
 * loaded model, with the built-in exercise taking the place of a pack that is not there. Storing
 * passes a row of refusals before it touches the table. Each call that needs the register opens
 * its own connection, so nothing is held between calls.
 */
#include "teacher/exercises.h"

#include "exercise/builtin.h"
#include "exercise/model.h"

#include "register/exercisestore.h"
#include "register/make.h"
#include "register/registro.h"
#include "register/server.h"

namespace TeacherExercises {
namespace {

using TeacherRegister::Refused;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The statement must have one placeholder, which takes the test's code. A row set that is not at
// its end just after opening has at least one row.
bool exists(Registro::Connection &connection, const QString &statement, qint32 test)
{
    Registro::RowSet rows;
    rows.open(statement, connection, {test});
    return !rows.eof();
}

} // namespace

QList<qint32> testsWithPack(const Access &access)
{
    Registro::Connection connection;
    TeacherRegister::openConnection(connection, access);
    QList<qint32> tests;
    if (!Registro::hasPacks(connection))
        return tests;
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT IdVerifica FROM Esercizi ORDER BY IdVerifica"), connection);
    // A code that does not convert is passed over, and the rest of the list still comes out.
    for (; !rows.eof(); rows.moveNext())
        if (const auto id = Registro::toCode(rows.value(QStringLiteral("IdVerifica"))))
            tests.append(*id);
    return tests;
}

std::optional<Exercise::Pack> storedPack(const Access &access, qint32 test)
{
    Registro::Connection connection;
    TeacherRegister::openConnection(connection, access);
    const std::optional<QByteArray> blob = Registro::storedPack(connection, test);
    // The bytes are already in memory, so the register is let go before the pack is parsed.
    connection.close();
    if (!blob)
        return std::nullopt;
    QList<Exercise::Fault> faults;
    auto pack = Exercise::deserialize(*blob, &faults);
    if (!pack)
        throw Refused{text("il pacchetto della verifica %1 nel registro non si legge: %2")
                          .arg(test)
                          .arg(Exercise::describe(faults.value(0)))};
    return pack;
}

std::optional<Exercise::Pack> exercisePack(const Access &access, qint32 test)
{
    if (test == BuiltInTest)
        return Exercise::builtIn();
    // Unlike testExercise, this gives none for a test without a pack, and does not try the pack as
    // a model.
    return storedPack(access, test);
}

TestExercise testExercise(const Access &access, qint32 test)
{
    // 312 never looks in the register, so a row stored under that code would have no effect here.
    if (test != BuiltInTest)
        if (std::optional<Exercise::Pack> pack = storedPack(access, test)) {
            QList<Exercise::Fault> faults;
            if (std::optional<Exercise::Model> model = Exercise::load(*pack, &faults))
                return {std::move(*pack), std::move(*model)};
            throw Refused{text("l'esercizio della verifica %1 nel registro ha un errore: %2")
                              .arg(test)
                              .arg(Exercise::describe(faults.value(0)))};
        }
    return {Exercise::builtIn(), Exercise::builtInModel()};
}

Exercise::Model testModel(const Access &access, qint32 test)
{
    return testExercise(access, test).model;
}

void store(const Access &access, qint32 test, const Exercise::Pack &pack)
{
    // The checks that need no register come first. The codes are compared as text, so a manifest
    // that says "0313" is not taken for test 313.
    if (test == BuiltInTest)
        throw Refused{text("la verifica %1 fa sempre l'esercizio del programma: date al "
                           "pacchetto un altro codice")
                          .arg(BuiltInTest)};
    if (pack.code != QString::number(test))
        throw Refused{text("il pacchetto è della verifica %1 (lo dice %2), non della %3")
                          .arg(pack.code, Exercise::manifestName())
                          .arg(test)};
    Registro::Connection connection;
    TeacherRegister::openConnection(connection, access);
    if (!exists(connection, QStringLiteral("SELECT IdVerifica FROM Verifiche WHERE IdVerifica = ?"),
                test))
        throw Refused{text("la verifica %1 non è nel registro: aggiungetela prima").arg(test)};
    if (exists(connection,
               QStringLiteral("SELECT IdVerifica FROM Valutazioni WHERE IdVerifica = ?"), test))
        throw Refused{text("la verifica %1 ha già dei risultati: il suo esercizio non si cambia "
                           "più (date al nuovo esercizio un altro codice)")
                          .arg(test)};
    // On a file the table's statements run at every store, so they have to bear a table that is
    // already there; on a server they run only when hasPacks finds none.
    if (!Registro::isServerUri(access.source)) {
        for (const QString &statement : RegistroNuovo::packStatements(false))
            connection.execute(statement);
    } else if (!Registro::hasPacks(connection)) {
        // The server prepares what a connection runs, and no table is made so.
        if (const QString error = RegistroNuovo::addPackTablesOnServer(access.source);
            !error.isEmpty())
            throw Refused{text("la tabella degli esercizi non si crea sul server: %1").arg(error)};
    }
    // A result stored since the look above keeps the old pack: the insert
    // then meets the one left in place and fails.
    connection.execute(QStringLiteral("DELETE FROM Esercizi WHERE IdVerifica = ? AND NOT EXISTS "
                                      "(SELECT 1 FROM Valutazioni WHERE IdVerifica = ?)"),
                       {test, test});
    // With the old row gone, the same insert serves a first pack and a replacement.
    connection.execute(
        QStringLiteral("INSERT INTO Esercizi (IdVerifica, Versione, Pacchetto) VALUES (?, ?, ?)"),
        {test, pack.version, Exercise::serialize(pack)});
}

std::optional<Exercise::Pack> checkFolder(const QString &dir, QList<Exercise::Fault> *faults)
{
    std::optional<Exercise::Pack> pack = Exercise::readFolder(dir, faults);
    // Both steps add to the same list of faults, but the designs are tried only once the folder
    // has given a pack.
    if (pack && !Exercise::load(*pack, faults))
        return std::nullopt;
    return pack;
}

} // namespace TeacherExercises
