#include "register/make.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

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
    student.prepare(QStringLiteral(
        "INSERT INTO \"elencoALunni5°Attuale\" (IdAlunno, NomeAlunno) VALUES (?, ?)"));
    const QStringList names = demoStudents();
    for (qsizetype i = 0; i < names.size(); ++i) {
        student.bindValue(0, 101 + int(i));
        student.bindValue(1, names[i]);
        if (!student.exec()) {
            *error = student.lastError().text();
            return false;
        }
    }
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
        test.bindValue(4, t.bloccato.isNull() ? QVariant() : QVariant(t.bloccato.toBool() ? 1 : 0));
        if (!test.exec()) {
            *error = test.lastError().text();
            return false;
        }
    }
    return true;
}
} // namespace

QStringList schemaStatements()
{
    initSchema();
    QFile file(QStringLiteral(":/register/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            text += line + QLatin1Char('\n');
    QStringList statements;
    for (const QString &s : text.split(QLatin1Char(';')))
        if (!s.trimmed().isEmpty())
            statements << s.trimmed();
    return statements;
}

QStringList demoStudents()
{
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

QString create(const QString &path, bool demo)
{
    const QFileInfo info(path);
    if (info.exists())
        return QStringLiteral("il file «%1» esiste già").arg(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("impossibile creare la cartella «%1»").arg(info.absolutePath());
    const QStringList statements = schemaStatements();
    if (statements.isEmpty())
        return QStringLiteral("schema del registro non trovato");

    static int counter = 0;
    const QString name = QStringLiteral("registro-nuovo-%1").arg(++counter);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(
            QStringLiteral("file:") +
            QString::fromLatin1(QUrl::toPercentEncoding(info.absoluteFilePath(), "/")) +
            QStringLiteral("?mode=rwc"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            const bool ok =
                runAll(db,
                       {QStringLiteral("PRAGMA journal_mode = DELETE"), QStringLiteral("BEGIN")},
                       &error) &&
                runAll(db, statements, &error) && (!demo || fillDemo(db, &error)) &&
                runAll(db, {QStringLiteral("COMMIT")}, &error);
            db.close();
            if (!ok)
                QFile::remove(info.absoluteFilePath());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace RegistroNuovo
