/*
 * Carries out a teacher's requests on a register, which is a SQLite file or a PostgreSQL server:
 * making it, keeping its class and tests, and reading, deleting or reopening results. A request
 * opens its own connection through open, which also adds missing indexes, then makes its checks
 * and only after them its changes. What cannot be granted is thrown as Refused, with a text to
 * show the teacher. A reopened result moves from Valutazioni to ValutazioniPrecedenti, and sheet
 * reads both tables back together.
 */
#include "teacher/teacherregister.h"

#include "core/logging.h"
#include "register/location.h"
#include "register/make.h"
#include "register/registro.h"
#include "register/server.h"
#include "teacher/exercises.h"
#include "teacher/resultstable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace TeacherRegister {
namespace {

// The double quotes are part of the name in SQL: without them the degree sign would not be
// accepted, and PostgreSQL would fold the capitals to lower case.
const QString Students = QStringLiteral("\"elencoALunni5°Attuale\"");

// The schema's indexes that registers made before them lack, each as
// "CREATE INDEX IF NOT EXISTS NAME ON TABLE (...)".
struct LaterIndex
{
    QString name;
    QString table;
    QString statement;
};

const QList<LaterIndex> &laterIndexes()
{
    // Built from the schema on the first call and kept, so opening a register again does not go
    // through the statements again.
    static const QList<LaterIndex> found = [] {
        QList<LaterIndex> list;
        const QString lead = QStringLiteral("CREATE INDEX IF NOT EXISTS ");
        for (const QString &statement : RegistroNuovo::schemaStatements())
            if (statement.startsWith(lead)) {
                // With the lead cut off, "perTest ON Valutazioni (IdVerifica)" has the index's
                // name as word 0 and the table as word 2. simplified() turns line breaks and runs
                // of spaces into one space, so the count holds; the schema has to leave a space
                // before the bracket, or word 2 would take in the columns.
                const QString rest = statement.mid(lead.size()).simplified();
                list.append({rest.section(u' ', 0, 0), rest.section(u' ', 2, 2), statement});
            }
        return list;
    }();
    return found;
}

// Registers made before an index get it the first time a teacher opens them.
// Looked for first: making it waits for the students' writes and holds them
// up, and an index already there costs a read. A register this teacher can
// only read (a read-only share, a role that does not own the table) is read
// without it, as before.
void addIndexes(Registro::Connection &connection, bool onServer)
{
    for (const LaterIndex &index : laterIndexes()) {
        try {
            Registro::RowSet rows;
            // PostgreSQL keeps unquoted names in lower case, hence lower(). The placeholders take
            // the table first, for its owner, then the index. pg_has_role tells whether this role
            // has the owner's rights, which making an index requires; a file has no owners, so its
            // query answers 1.
            if (onServer)
                rows.open(
                    QStringLiteral("SELECT count(*) AS n, pg_catalog.pg_has_role((SELECT relowner "
                                   "FROM pg_catalog.pg_class WHERE oid = pg_catalog.to_regclass("
                                   "'public.' || lower(?))), 'USAGE') AS owner FROM "
                                   "pg_catalog.pg_indexes WHERE schemaname = 'public' AND "
                                   "indexname = lower(?)"),
                    connection, {index.table, index.name});
            else
                rows.open(QStringLiteral("SELECT count(*) AS n, 1 AS owner FROM sqlite_master "
                                         "WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                          connection, {index.name});
            const bool there = Registro::toLong(rows.value(QStringLiteral("n"))) > 0;
            const bool owner = Registro::isYes(rows.value(QStringLiteral("owner")));
            // The lookup is closed before the index is made, so that no read is left open on the
            // connection that writes.
            rows.close();
            if (there || !owner)
                continue;
            connection.execute(index.statement);
            qCInfo(lcRegister).noquote() << QStringLiteral("indice %1 aggiunto al registro %2")
                                                .arg(index.name, connection.file());
        } catch (const Failure &failure) {
            // The failure is caught index by index: the others are still tried, and the register
            // opens all the same.
            qCWarning(lcRegister).noquote()
                << QStringLiteral("indice %1 non aggiunto al registro %2: %3")
                       .arg(index.name, connection.file(), failure.description());
        }
    }
}

// Every connection made here comes through this function, and so do those of the exercises and of
// the pending results through openConnection. A check or step added here therefore holds for all
// of them.
void open(Registro::Connection &connection, const Access &access)
{
    const QString &file = access.source;
    // The connection string cannot carry a ";" in its data source.
    if (file.contains(u';'))
        throw Refused{QStringLiteral("il nome del file del registro non può contenere \";\"")};
    QString user;
    // Without a password the user stays empty too, and whatever the source itself says is left to
    // decide.
    if (!access.password.isEmpty()) {
        // A password goes with a user: the URI's, else the one libpq takes.
        user = Registro::parseServerUri(file).user;
        // USER is looked at only when PGUSER is not set.
        if (user.isEmpty())
            user = qEnvironmentVariable("PGUSER", qEnvironmentVariable("USER"));
    }
    connection.open(Registro::provider() + QStringLiteral("Data Source=") + file, user,
                    access.password);
    addIndexes(connection, Registro::isServerUri(file));
}

QList<ResultsTable::Student> readClass(Registro::Connection &connection)
{
    QList<ResultsTable::Student> list;
    Registro::RowSet rows;
    // There is no ORDER BY: the class comes in the table's own order, which the rows of the
    // results follow and which renameStudent takes care to keep.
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
    // The row set must stand on a row, and its query must have selected these four columns, as the
    // queries of readEarlier, findResult and sheet do.
    return {student, Registro::toDate(rows.value(QStringLiteral("Data"))),
            Registro::toText(rows.value(QStringLiteral("Punteggio"))),
            Registro::toText(rows.value(QStringLiteral("NumComputer"))),
            Registro::toText(rows.value(QStringLiteral("Soluzione")))};
}

// Called before changes to a test, because an UPDATE or DELETE that matches no row succeeds
// without a word.
void requireTest(Registro::Connection &connection, qint32 id)
{
    if (!testExists(connection, id))
        throw Refused{QStringLiteral("la verifica %1 non è nel registro").arg(id)};
}

int countResults(Registro::Connection &connection, qint32 id)
{
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT count(*) AS n FROM Valutazioni WHERE IdVerifica = ?"),
              connection, {id});
    // A count without grouping gives one row even when nothing matches, so there is no end to
    // check for.
    return rows.value(QStringLiteral("n")).toInt();
}

QList<ClassList::Problem> conflicts(Registro::Connection &connection,
                                    const QList<ClassList::Student> &students)
{
    // The class is read once into a hash instead of being queried for each student. Only codes are
    // compared: two students may have the same name.
    QHash<qint32, QString> present;
    for (const ResultsTable::Student &s : readClass(connection))
        present.insert(s.code, s.name);
    QList<ClassList::Problem> found;
    for (const ClassList::Student &s : students)
        if (present.contains(s.code))
            found.append({s.line,
                          QStringLiteral("il codice %1 è già nel registro (%2)")
                              .arg(s.code)
                              .arg(present.value(s.code)),
                          s.name});
    return found;
}

// Written without quotes, so PostgreSQL keeps the table in lower case; that is why hasHistory
// looks for it there under its lower-case name.
const QString History = QStringLiteral("ValutazioniPrecedenti");

bool hasHistory(Registro::Connection &connection, const Access &access)
{
    Registro::RowSet rows;
    if (Registro::isServerUri(access.source))
        rows.open(QStringLiteral("SELECT to_regclass('public.valutazioniprecedenti') IS NOT NULL "
                                 "AS presente"),
                  connection);
    else
        rows.open(QStringLiteral("SELECT count(*) > 0 AS presente FROM sqlite_master WHERE "
                                 "type = 'table' AND lower(name) = lower(?)"),
                  connection, {History});
    return Registro::isYes(rows.value(QStringLiteral("presente")));
}

QList<ResultsTable::Earlier> readEarlier(Registro::Connection &connection, const Access &access,
                                         qint32 test)
{
    QList<ResultsTable::Earlier> list;
    // The table is made by the first reopening, so a register where no result was ever reopened
    // may not have it, and a query on it would fail.
    if (!hasHistory(connection, access))
        return list;
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT IdAlunno, Tentativo, Data, Punteggio, NumComputer, "
                             "Soluzione, Riaperta FROM ") +
                  History + QStringLiteral(" WHERE IdVerifica = ? ORDER BY IdAlunno, Tentativo"),
              connection, {test});
    // A row without a usable student code is left out. One without a usable attempt number is kept
    // as attempt 0, which sorts before that student's numbered attempts.
    for (; !rows.eof(); rows.moveNext())
        if (const auto code = Registro::toCode(rows.value(QStringLiteral("IdAlunno"))))
            list.append({resultOf(rows, *code),
                         Registro::toCode(rows.value(QStringLiteral("Tentativo"))).value_or(0),
                         Registro::toText(rows.value(QStringLiteral("Riaperta")))});
    return list;
}

} // namespace

void openConnection(Registro::Connection &connection, const Access &access)
{
    open(connection, access);
}

void create(const QString &target, bool demo)
{
    // The checks on folder and file make sense only for a path; a server's address goes straight
    // to the creation.
    if (!Registro::isServerUri(target)) {
        const QFileInfo info(target);
        if (!info.absoluteDir().exists())
            throw Refused{QStringLiteral("la cartella «%1» non esiste: createla prima")
                              .arg(info.absolutePath())};
        // exists() follows a link to its target, so a link that points to nothing reads as absent.
        // Asking for the link itself keeps the new register from being written through it.
        if (info.exists() || info.isSymLink())
            throw Refused{QStringLiteral("il file «%1» esiste già: nulla è stato toccato")
                              .arg(info.absoluteFilePath())};
    }
    // An empty text means success. The message shows the target without its password, since a
    // server's address may carry one.
    if (const QString error = RegistroNuovo::create(target, demo); !error.isEmpty())
        throw Refused{QStringLiteral("impossibile creare il registro «%1»: %2")
                          .arg(Registro::withoutPassword(target), error)};
}

void check(const Access &access)
{
    Registro::Connection connection;
    open(connection, access);
    Registro::RowSet rows;
    // The count is not used. The query is there to touch Verifiche, a table that a database which
    // is no register would lack.
    rows.open(QStringLiteral("SELECT count(*) AS n FROM Verifiche"), connection);
    rows.close();
    if (!Registro::isServerUri(access.source))
        return;
    // The teacher's role may change what the classroom's may only read.
    rows.open(QStringLiteral("SELECT current_user AS ruolo, "
                             "has_table_privilege('valutazioni', 'DELETE') "
                             "AND has_table_privilege('verifiche', 'UPDATE') "
                             "AND has_table_privilege('\"elencoALunni5°Attuale\"', 'UPDATE') "
                             "AS docente"),
              connection);
    const QString role = Registro::toText(rows.value(QStringLiteral("ruolo")));
    // All three rights are needed: a role that may delete results but not change the class is
    // refused too.
    if (!Registro::isYes(rows.value(QStringLiteral("docente"))))
        throw Refused{QStringLiteral("il ruolo «%1» può soltanto aggiungere risultati: è quello "
                                     "dei computer dell'aula. Aprite il registro con il vostro "
                                     "ruolo di docente")
                          .arg(role)};
}

bool wantsPassword(const QString &failureDescription)
{
    // The failure is known only by its words, so these have to match what PostgreSQL and its
    // client library write, in English or Italian. A message in another language gives false.
    static const char *const texts[] = {
        "no password supplied",
        "password authentication failed",
        "autenticazione con password fallita",
    };
    for (const char *text : texts)
        if (failureDescription.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    return false;
}

QList<ResultsTable::Student> classList(const Access &access)
{
    Registro::Connection connection;
    open(connection, access);
    return readClass(connection);
}

// Gives the conflicts as a list, so that they can all be shown before anything is imported.
QList<ClassList::Problem> importConflicts(const Access &access,
                                          const QList<ClassList::Student> &students)
{
    Registro::Connection connection;
    open(connection, access);
    return conflicts(connection, students);
}

void importClass(const Access &access, const QList<ClassList::Student> &students)
{
    Registro::Connection connection;
    open(connection, access);
    // The conflicts are looked for again, on the connection that will write, because the class may
    // have changed since importConflicts was asked. The refusal names only the first.
    if (const auto found = conflicts(connection, students); !found.isEmpty())
        throw Refused{
            QStringLiteral("riga %1: %2").arg(found.front().line).arg(found.front().text)};

    // One transaction, the insert prepared once: the class goes in whole or
    // not at all, on either engine, in a time that grows as the class does.
    QList<QVariantList> rows;
    rows.reserve(students.size());
    for (const ClassList::Student &s : students)
        rows.append({s.code, s.name});
    connection.executeEach(QStringLiteral("INSERT INTO ") + Students +
                               QStringLiteral(" (IdAlunno, NomeAlunno) VALUES (?, ?)"),
                           rows);
}

namespace {
// A Refused when the class has no student of that code.
void requireStudent(Registro::Connection &connection, qint32 code)
{
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT IdAlunno FROM ") + Students +
                  QStringLiteral(" WHERE IdAlunno = ?"),
              connection, {code});
    if (rows.eof())
        throw Refused{QStringLiteral("lo studente %1 non è nel registro").arg(code)};
    rows.close();
}
} // namespace

void renameStudent(const Access &access, qint32 code, const QString &name)
{
    // The name is trimmed before the checks, and the trimmed form is what gets stored: a name of
    // spaces alone is refused as empty.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw Refused{QStringLiteral("il nome dello studente è vuoto")};
    if (const QString why = ClassList::nameProblem(trimmed); !why.isEmpty())
        throw Refused{why};
    Registro::Connection connection;
    open(connection, access);
    // Without this check a wrong code would go unnoticed: on a file the update would match no row,
    // and on a server the whole class would be written again unchanged.
    requireStudent(connection, code);
    // SQLite updates a row in its place, so on a file the class keeps its order with a plain
    // UPDATE.
    if (!Registro::isServerUri(access.source)) {
        connection.execute(QStringLiteral("UPDATE ") + Students +
                               QStringLiteral(" SET NomeAlunno = ? WHERE IdAlunno = ?"),
                           {trimmed, code});
        return;
    }
    // A server keeps no order of its own: an updated row would move to the
    // end of the class. The class is written again in its order instead, in
    // one statement.
    connection.execute(QStringLiteral("WITH old AS (DELETE FROM ") + Students +
                           QStringLiteral(" RETURNING IdAlunno, NomeAlunno, ctid) INSERT INTO ") +
                           Students +
                           QStringLiteral(" (IdAlunno, NomeAlunno) SELECT IdAlunno, CASE WHEN "
                                          "IdAlunno = ? THEN ? ELSE NomeAlunno END FROM old "
                                          "ORDER BY ctid"),
                       {code, trimmed});
}

// Only the class's row is named in the DELETE. Results still in Valutazioni under this code are
// listed after the class, with an empty name.
void removeStudent(const Access &access, qint32 code)
{
    Registro::Connection connection;
    open(connection, access);
    requireStudent(connection, code);
    connection.execute(
        QStringLiteral("DELETE FROM ") + Students + QStringLiteral(" WHERE IdAlunno = ?"), {code});
}

std::optional<qint32> testCode(const QString &text)
{
    const QString t = text.trimmed();
    // The size is tested first, so front() is never asked of an empty text. " 312 " gives 312,
    // while "099", "1a2" and "1000" give none.
    if (t.size() != 3 || t.front() == u'0')
        return std::nullopt;
    // Compared with 0 to 9 themselves, because Unicode has digits of other scripts that are no
    // part of a test's code.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return qint32(t.toInt());
}

QString testCodeRule()
{
    return QStringLiteral("il codice della verifica è di tre cifre, da 100 a 999: il programma "
                          "dello studente lo legge nei primi tre caratteri del suo nome");
}

void addTestWithCode(const Access &access, const QString &code, const QString &name, qint32 page,
                     qint32 number)
{
    const auto id = testCode(code);
    if (!id)
        throw Refused{testCodeRule()};
    if (name.trimmed().isEmpty())
        throw Refused{QStringLiteral("il titolo della verifica è vuoto")};
    // addTest checks neither the form of the code nor the title, so text typed by a person has to
    // come in through this function.
    addTest(access, *id, name.trimmed(), page, number);
}

void addTest(const Access &access, qint32 id, const QString &name, qint32 page, qint32 number)
{
    Registro::Connection connection;
    open(connection, access);
    // Looked for first so that the teacher reads a plain refusal and not the database's own error.
    // The last value inserted is bloccato: a new test starts unlocked.
    if (testExists(connection, id))
        throw Refused{QStringLiteral("la verifica %1 è già nel registro").arg(id)};
    connection.execute(QStringLiteral("INSERT INTO Verifiche (IdVerifica, nome, pagina, numero, "
                                      "bloccato) VALUES (?, ?, ?, ?, ?)"),
                       {id, name, page, number, false});
}

void setLocked(const Access &access, qint32 id, bool locked)
{
    Registro::Connection connection;
    open(connection, access);
    requireTest(connection, id);
    connection.execute(QStringLiteral("UPDATE Verifiche SET bloccato = ? WHERE IdVerifica = ?"),
                       {locked, id});
}

// The code and the lock stay as they are: results and packs refer to a test by its code, and the
// lock is setLocked's to change.
void editTest(const Access &access, qint32 id, const QString &name, qint32 page, qint32 number)
{
    const QString title = name.trimmed();
    if (title.isEmpty())
        throw Refused{QStringLiteral("il titolo della verifica è vuoto")};
    Registro::Connection connection;
    open(connection, access);
    requireTest(connection, id);
    connection.execute(
        QStringLiteral(
            "UPDATE Verifiche SET nome = ?, pagina = ?, numero = ? WHERE IdVerifica = ?"),
        {title, page, number, id});
}

// A test that is not in the register counts 0 and is not refused. Earlier attempts are not
// counted, only the results in Valutazioni.
int resultCount(const Access &access, qint32 id)
{
    Registro::Connection connection;
    open(connection, access);
    return countResults(connection, id);
}

void deleteTest(const Access &access, qint32 id)
{
    Registro::Connection connection;
    open(connection, access);
    requireTest(connection, id);
    // A single result is enough to refuse. The count also chooses the wording, "un risultato" for
    // 1 and the number otherwise.
    if (const int results = countResults(connection, id); results > 0)
        throw Refused{QStringLiteral("la verifica %1 ha %2 nel registro, che andrebbero persi "
                                     "con essa: bloccatela invece")
                          .arg(id)
                          .arg(results == 1 ? QStringLiteral("un risultato")
                                            : QStringLiteral("%1 risultati").arg(results))};
    connection.execute(QStringLiteral("DELETE FROM Verifiche WHERE IdVerifica = ?"), {id});
}

QList<Test> listTests(const Access &access)
{
    Registro::Connection connection;
    open(connection, access);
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

std::optional<ResultsTable::Result> findResult(const Access &access, qint32 test, qint32 student)
{
    Registro::Connection connection;
    open(connection, access);
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT Data, Punteggio, NumComputer, Soluzione FROM Valutazioni "
                             "WHERE IdVerifica = ? AND IdAlunno = ?"),
              connection, {test, student});
    // No result is an ordinary answer here; requireResult makes it a Refused for the calls that go
    // on to change something.
    if (rows.eof())
        return std::nullopt;
    return resultOf(rows, student);
}

namespace {
void requireResult(const Access &access, qint32 test, qint32 student)
{
    if (!findResult(access, test, student))
        throw Refused{QStringLiteral("nessun risultato dell'alunno %1 per la verifica %2")
                          .arg(student)
                          .arg(test)};
}
} // namespace

void deleteResult(const Access &access, qint32 test, qint32 student)
{
    // This check uses a connection of its own, closed before the next one opens. If the result
    // goes away in between, the DELETE matches nothing and does no harm.
    requireResult(access, test, student);
    Registro::Connection connection;
    open(connection, access);
    connection.execute(QStringLiteral("DELETE FROM Valutazioni WHERE IdVerifica = ? AND "
                                      "IdAlunno = ?"),
                       {test, student});
}

Sheet sheet(const Access &access, qint32 id)
{
    Registro::Connection connection;
    open(connection, access);
    requireTest(connection, id);
    Sheet sheet;
    Registro::RowSet rows;
    rows.open(QStringLiteral("SELECT IdAlunno, Data, Punteggio, NumComputer, Soluzione "
                             "FROM Valutazioni WHERE IdVerifica = ?"),
              connection, {id});
    for (; !rows.eof(); rows.moveNext()) {
        // Read before the try, so that the message about a bad row can still say which student it
        // belongs to.
        const QVariant student = rows.value(QStringLiteral("IdAlunno"));
        try {
            const auto code = Registro::toCode(student);
            // A missing code is thrown as a Failure to reach the same handler as a column that
            // does not convert: either way the row goes to badRows and the loop moves on.
            if (!code)
                throw Failure(Registro::ValoreNonConvertibile,
                              QStringLiteral("IdAlunno non è un codice"));
            sheet.results.append(resultOf(rows, *code));
        } catch (const Failure &failure) {
            // One bad row does not keep the class's results from the teacher.
            sheet.badRows.append(QStringLiteral("IdAlunno «%1», Data «%2»: %3")
                                     .arg(Registro::toText(student),
                                          Registro::toText(rows.value(QStringLiteral("Data"))),
                                          failure.description()));
        }
    }
    rows.close();
    // The class and the earlier attempts are read on the same connection, after the results' row
    // set is closed.
    sheet.classList = readClass(connection);
    sheet.earlier = readEarlier(connection, access, id);
    return sheet;
}

QList<QStringList> results(const Access &access, qint32 id, QStringList *badRows)
{
    const Sheet s = sheet(access, id);
    // Filled before the exercise is loaded, so the caller has the bad rows even when testModel
    // throws. A null pointer means that the caller does not want them.
    if (badRows)
        *badRows = s.badRows;
    // The answers' columns are the test's own exercise's questions.
    return ResultsTable::rows(s.results, s.classList, s.earlier,
                              TeacherExercises::testModel(access, id));
}

void reopen(const Access &access, qint32 test, qint32 student, const QDateTime &reopened)
{
    // Without a stored result the copy and the delete would both match nothing, and the reopening
    // would seem to have worked.
    requireResult(access, test, student);
    Registro::Connection connection;
    // The new attempt's number is one more than those already kept for this student and test: 1
    // the first time, 3 when two are there, and the UNIQUE rule rejects a number used twice. The
    // values follow the question marks of the INSERT: student and test for the count, the time of
    // reopening, then test and student, in that order, for the result to copy.
    open(connection, access);
    // Copy, then delete: a result is never in neither table.
    connection.executeTogether({
        {QStringLiteral("CREATE TABLE IF NOT EXISTS ") + History +
             QStringLiteral(" (IdAlunno INTEGER NOT NULL, IdVerifica INTEGER NOT NULL, "
                            "Tentativo INTEGER NOT NULL, Data DATE, Punteggio INTEGER, "
                            "NumComputer TEXT, Soluzione TEXT, Riaperta TEXT, "
                            "UNIQUE (IdAlunno, IdVerifica, Tentativo))"),
         {}},
        {QStringLiteral("INSERT INTO ") + History +
             QStringLiteral(" (IdAlunno, IdVerifica, Tentativo, Data, Punteggio, NumComputer, "
                            "Soluzione, Riaperta) SELECT IdAlunno, IdVerifica, (SELECT count(*) "
                            "FROM ") +
             History +
             QStringLiteral(" p WHERE p.IdAlunno = ? AND p.IdVerifica = ?) + 1, Data, Punteggio, "
                            "NumComputer, Soluzione, ? FROM Valutazioni WHERE IdVerifica = ? AND "
                            "IdAlunno = ?"),
         {student, test, reopened.toString(Qt::ISODate), test, student}},
        {QStringLiteral("DELETE FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?"),
         {test, student}},
    });
}

} // namespace TeacherRegister
