#include "teacher/teacherregister.h"

#include "register/location.h"
#include "register/registro.h"
#include "teacher/resultstable.h"

#include <QHash>

namespace TeacherRegister {
namespace {

const QString Students = QStringLiteral("\"elencoALunni5°Attuale\"");

void open(Registro::Connection &connection, const QString &file)
{
    // The connection string cannot carry a ";" in its data source.
    if (file.contains(u';'))
        throw Refused{QStringLiteral("il nome del file del registro non può contenere \";\"")};
    connection.open(Registro::provider() + QStringLiteral("Data Source=") + file);
}

QList<ResultsTable::Student> classList(Registro::Connection &connection)
{
    QList<ResultsTable::Student> list;
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT IdAlunno, NomeAlunno FROM ") + Students, connection);
    for (; !rows.eof(); rows.moveNext()) {
        // A student without a usable code has no results to name.
        if (const auto id = Registro::toCode(rows.value(QStringLiteral("IdAlunno"))))
            list.append({*id, Registro::toText(rows.value(QStringLiteral("NomeAlunno")))});
    }
    return list;
}

bool testExists(Registro::Connection &connection, qint32 id)
{
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT IdVerifica FROM Verifiche WHERE IdVerifica = ?"), connection,
              {id});
    return !rows.eof();
}

// A result's columns but the student's code, from the current row.
ResultsTable::Result resultOf(const Registro::RowSet &rows, qint32 student)
{
    return {student, Registro::toDate(rows.value(QStringLiteral("Data"))),
            Registro::toText(rows.value(QStringLiteral("Punteggio"))),
            Registro::toText(rows.value(QStringLiteral("NumComputer"))),
            Registro::toText(rows.value(QStringLiteral("Soluzione")))};
}

void requireTest(Registro::Connection &connection, qint32 id)
{
    if (!testExists(connection, id))
        throw Refused{QStringLiteral("la verifica %1 non è nel registro").arg(id)};
}

} // namespace

void importClass(const QString &file, const QList<ClassList::Student> &students)
{
    Registro::Connection connection;
    open(connection, file);
    QHash<qint32, QString> present;
    for (const ResultsTable::Student &s : classList(connection))
        present.insert(s.code, s.name);
    for (const ClassList::Student &s : students)
        if (present.contains(s.code))
            throw Refused{QStringLiteral("riga %1: il codice %2 è già nel registro (%3)")
                              .arg(s.line)
                              .arg(s.code)
                              .arg(present.value(s.code))};

    connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const ClassList::Student &s : students)
            connection.execute(QStringLiteral("INSERT INTO ") + Students +
                                   QStringLiteral(" (IdAlunno, NomeAlunno) VALUES (?, ?)"),
                               {s.code, s.name});
        connection.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const Failure &) {
            // closing the connection rolls back all the same
        }
        throw;
    }
}

void addTest(const QString &file, qint32 id, const QString &name, qint32 page, qint32 number)
{
    Registro::Connection connection;
    open(connection, file);
    if (testExists(connection, id))
        throw Refused{QStringLiteral("la verifica %1 è già nel registro").arg(id)};
    connection.execute(QStringLiteral("INSERT INTO Verifiche (IdVerifica, nome, pagina, numero, "
                                      "bloccato) VALUES (?, ?, ?, ?, 0)"),
                       {id, name, page, number});
}

void setLocked(const QString &file, qint32 id, bool locked)
{
    Registro::Connection connection;
    open(connection, file);
    requireTest(connection, id);
    connection.execute(QStringLiteral("UPDATE Verifiche SET bloccato = ? WHERE IdVerifica = ?"),
                       {locked ? 1 : 0, id});
}

QList<Test> listTests(const QString &file)
{
    Registro::Connection connection;
    open(connection, file);
    QList<Test> tests;
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT IdVerifica, nome, pagina, numero, bloccato FROM Verifiche "
                             "ORDER BY IdVerifica"),
              connection);
    for (; !rows.eof(); rows.moveNext())
        tests.append({Registro::toLong(rows.value(QStringLiteral("IdVerifica"))),
                      Registro::toText(rows.value(QStringLiteral("nome"))),
                      Registro::toText(rows.value(QStringLiteral("pagina"))),
                      Registro::toText(rows.value(QStringLiteral("numero"))),
                      Registro::isYes(rows.value(QStringLiteral("bloccato")))});
    return tests;
}

QList<ResultsTable::Student> classList(const QString &file)
{
    Registro::Connection connection;
    open(connection, file);
    return classList(connection);
}

std::optional<ResultsTable::Result> findResult(const QString &file, qint32 test, qint32 student)
{
    Registro::Connection connection;
    open(connection, file);
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT Data, Punteggio, NumComputer, Soluzione FROM Valutazioni "
                             "WHERE IdVerifica = ? AND IdAlunno = ?"),
              connection, {test, student});
    if (rows.eof())
        return std::nullopt;
    return resultOf(rows, student);
}

void deleteResult(const QString &file, qint32 test, qint32 student)
{
    if (!findResult(file, test, student))
        throw Refused{QStringLiteral("nessun risultato dell'alunno %1 per la verifica %2")
                          .arg(student)
                          .arg(test)};
    Registro::Connection connection;
    open(connection, file);
    connection.execute(QStringLiteral("DELETE FROM Valutazioni WHERE IdVerifica = ? AND "
                                      "IdAlunno = ?"),
                       {test, student});
}

QList<QStringList> results(const QString &file, qint32 id, QStringList *badRows)
{
    Registro::Connection connection;
    open(connection, file);
    requireTest(connection, id);
    QList<ResultsTable::Result> found;
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT IdAlunno, Data, Punteggio, NumComputer, Soluzione "
                             "FROM Valutazioni WHERE IdVerifica = ?"),
              connection, {id});
    for (; !rows.eof(); rows.moveNext()) {
        const QVariant student = rows.value(QStringLiteral("IdAlunno"));
        try {
            const auto code = Registro::toCode(student);
            if (!code)
                throw Failure(Registro::ValoreNonConvertibile,
                              QStringLiteral("IdAlunno non è un codice"));
            found.append(resultOf(rows, *code));
        } catch (const Failure &failure) {
            // One bad row does not keep the class's results from the teacher.
            if (badRows)
                badRows->append(QStringLiteral("IdAlunno «%1», Data «%2»: %3")
                                    .arg(Registro::toText(student),
                                         Registro::toText(rows.value(QStringLiteral("Data"))),
                                         failure.description()));
        }
    }
    rows.close();
    return ResultsTable::rows(found, classList(connection));
}

} // namespace TeacherRegister
