/*
 * Builds a register's tables from SQL scripts compiled into the program, in a new SQLite file or
 * in an existing PostgreSQL database. create() picks the target, opens a connection of its own and
 * hands it to fill(), which runs the scripts' statements inside one transaction, followed on
 * request by the demo rows. Errors travel as text: the helpers return false and write the reason
 * into a string, which the public calls return, empty on success.
 */
#include "register/make.h"

#include "register/errors.h"
#include "register/server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void initSchema()
{
    Q_INIT_RESOURCE(schema);
}

namespace RegistroNuovo {
namespace {
struct DemoTest
{
    int id;
    const char16_t *nome;
    int pagina;
    int numero;
    QVariant bloccato;
};

// Stops at the first failure, whose text goes to error. It neither begins nor ends a transaction
// itself, so undoing the earlier statements is up to fill(). An empty list succeeds, which is how
// the rights pass for a file.
bool runAll(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    for (const QString &statement : statements) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool fillDemo(QSqlDatabase &db, QString *error)
{
    QSqlQuery student(db);
    // In PostgreSQL the double quotes keep the capitals of the table's name; the unquoted column
    // names fold to lower case.
    student.prepare(QStringLiteral(
        "INSERT INTO \"elencoALunni5°Attuale\" (IdAlunno, NomeAlunno) VALUES (?, ?)"));
    const QStringList names = demoStudents();
    // Names are bound as values, so the apostrophe in D'Angelo needs no escaping. The twenty names
    // get the ids 101 to 120.
    for (qsizetype i = 0; i < names.size(); ++i) {
        student.bindValue(0, 101 + int(i));
        student.bindValue(1, names[i]);
        if (!student.exec()) {
            *error = student.lastError().text();
            return false;
        }
    }
    // The three rows cover each case of bloccato: false, true and, from the invalid QVariant,
    // NULL.
    const DemoTest tests[] = {
        {312, u"Catasto dei terreni: terreni, proprietari, comuni e colture", 120, 4, false},
        {313, u"Biblioteca scolastica: libri, autori e prestiti", 124, 7, true},
        {314, u"Noleggio di biciclette: mezzi, clienti e noleggi", 126, 2, QVariant()},
    };
    QSqlQuery test(db);
    test.prepare(QStringLiteral("INSERT INTO Verifiche (IdVerifica, nome, pagina, numero, "
                                "bloccato) VALUES (?, ?, ?, ?, ?)"));
    for (const DemoTest &t : tests) {
        test.bindValue(0, t.id);
        test.bindValue(1, QString::fromUtf16(t.nome));
        test.bindValue(2, t.pagina);
        test.bindValue(3, t.numero);
        test.bindValue(4, t.bloccato);
        if (!test.exec()) {
            *error = test.lastError().text();
            return false;
        }
    }
    return true;
}

// The statements of a script, each without its closing ";". A ";" inside
// quotes or a dollar-quoted body does not end a statement.
QStringList statementsOf(const QString &script)
{
    // Comment lines go first, so that an apostrophe or a ; in them cannot upset the scan below.
    // Only lines that begin with -- are dropped, so a script's comments need lines of their own.
    QString text;
    for (const QString &line : script.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            text += line + QLatin1Char('\n');
    QStringList statements;
    QString current;
    // The character that opened the quote, null outside quotes. Only the same one closes it, and a
    // doubled '' closes and at once reopens, so 'D''Angelo' stays in one piece.
    QChar quote;
    bool dollar = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (dollar) {
            if (text.mid(i, 2) == QLatin1String("$$")) {
                dollar = false;
                current += QLatin1String("$$");
                ++i;
                continue;
            }
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (text.mid(i, 2) == QLatin1String("$$")) {
            dollar = true;
            current += QLatin1String("$$");
            // Both signs are taken in one step; otherwise the second would be read again and added
            // twice.
            ++i;
            continue;
        } else if (c == QLatin1Char(';')) {
            // Blanks alone give no statement: a; ; b 'x;y' yields a and b 'x;y', the last one
            // added after the loop because no ; closes it.
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// A script that cannot be opened gives an empty list, which fill() reports as an error.
QStringList scriptStatements(const QString &resource)
{
    initSchema();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return statementsOf(QString::fromUtf8(file.readAll()));
}
} // namespace

QStringList schemaStatements()
{
    return scriptStatements(QStringLiteral(":/register/schema.sql"));
}

QStringList serverStatements()
{
    return scriptStatements(QStringLiteral(":/register/server.sql"));
}

QString fill(QSqlDatabase &db, bool server, bool demo)
{
    // Both scripts are read before BEGIN, so a missing one is reported with the database
    // untouched.
    const QStringList schema = schemaStatements();
    const QStringList rights = server ? serverStatements() : QStringList();
    if (schema.isEmpty() || (server && rights.isEmpty()))
        return QStringLiteral("schema del registro non trovato");
    QString error;
    if (!runAll(db, {QStringLiteral("BEGIN")}, &error))
        return error;
    // The order matters: fillDemo() inserts into tables that the schema has made. A failing COMMIT
    // counts as a failure too and leads to the ROLLBACK below.
    if (runAll(db, schema, &error) && runAll(db, rights, &error) &&
        (!demo || fillDemo(db, &error)) && runAll(db, {QStringLiteral("COMMIT")}, &error))
        return {};
    // Run directly and its result ignored, so that error still holds the first failure.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return error;
}

QStringList demoStudents()
{
    // The position gives the id in fillDemo(), so a name put in the middle shifts the ids of those
    // after it.
    return {
        QStringLiteral("Rossi Giulia"),     QStringLiteral("D'Angelo Chiara"),
        QStringLiteral("Bianchi Niccolò"),  QStringLiteral("Esposito Mattia"),
        QStringLiteral("Fabbri Noemi"),     QStringLiteral("Galli Tommaso"),
        QStringLiteral("Lombardi Aurora"),  QStringLiteral("Mancini Andrea"),
        QStringLiteral("Marino Sofia"),     QStringLiteral("Moretti Luca"),
        QStringLiteral("Pellegrino Noè"),   QStringLiteral("Ricci Beatrice"),
        QStringLiteral("Romano Gabriele"),  QStringLiteral("Russo Alice"),
        QStringLiteral("Colombo Riccardo"), QStringLiteral("De Luca Martina"),
        QStringLiteral("Bruno Elia"),       QStringLiteral("Cantù Irene"),
        QStringLiteral("Fontana Asia"),     QStringLiteral("Sabatini José"),
    };
}

namespace {
QString createOnServer(const QString &uri, bool demo)
{
    const Registro::ServerAddress address = Registro::parseServerUri(uri);
    if (!address.isValid())
        return address.error;
    // Qt registers connections by name, and adding one under a name in use replaces it; the number
    // keeps the names apart.
    static int counter = 0;
    const QString name = QStringLiteral("registro-server-%1").arg(++counter);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        Registro::setUp(db, address, std::chrono::seconds(30));
        if (!db.isValid())
            error = Registro::missingDriver(address.uri(), QStringLiteral("PostgreSQL"),
                                            QStringLiteral("libqt6sql6-psql"))
                        .description();
        else if (!db.open())
            error = db.lastError().databaseText().simplified();
        else
            error = fill(db, true, demo);
        db.close();
    }
    // The block above has ended, so db is gone; Qt warns when a connection is removed while a
    // QSqlDatabase still refers to it.
    QSqlDatabase::removeDatabase(name);
    return error;
}
} // namespace

QString create(const QString &path, bool demo)
{
    if (Registro::isServerUri(path))
        return createOnServer(path, demo);
    const QFileInfo info(path);
    if (info.exists())
        return QStringLiteral("il file «%1» esiste già").arg(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("impossibile creare la cartella «%1»").arg(info.absolutePath());
    static int counter = 0;
    const QString name = QStringLiteral("registro-nuovo-%1").arg(++counter);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // SQLite reads this name as a URI, where a bare ? or # would end the path: a?b.sqlite has
        // to become a%3Fb.sqlite. Slashes stay, and mode=rwc lets SQLite create the file.
        db.setDatabaseName(
            QStringLiteral("file:") +
            QString::fromLatin1(QUrl::toPercentEncoding(info.absoluteFilePath(), "/")) +
            QStringLiteral("?mode=rwc"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.isValid()) {
            error = Registro::missingDriver(path, QStringLiteral("SQLite"),
                                            QStringLiteral("libqt6sql6-sqlite"))
                        .description();
        } else if (!db.open()) {
            error = db.lastError().text();
        } else {
            // The journal mode cannot change inside a transaction, so it is set before fill()
            // begins one.
            if (runAll(db, {QStringLiteral("PRAGMA journal_mode = DELETE")}, &error))
                error = fill(db, false, demo);
            // Closed before the removal, since Windows does not delete a file that SQLite holds
            // open. A half-made file left behind would make the next attempt stop at the exists()
            // check.
            db.close();
            if (!error.isEmpty())
                QFile::remove(info.absoluteFilePath());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace RegistroNuovo
