/*
 * Checks a CSV table as a class list and gives back the students it accepts with the problems and
 * warnings found. check() settles the columns from the first row, then takes the others in order:
 * a faulty row adds one problem and is passed over, so a single run reports them all, while a
 * fault of the table or its header ends the check through whole(). Warnings come last and concern
 * accepted students only. parse() is the strict form, where one problem means no students at all.
 */
#include "teacher/classlist.h"

#include "teacher/storedtext.h"

#include <QHash>
#include <limits>

namespace ClassList {
namespace {

// "Nome Alunno", "nome_alunno" and "NomeAlunno" all become "nomealunno"; the names given to
// columnOf() must be written in this form.
QString normalized(const QString &header)
{
    QString key;
    for (const QChar c : header)
        if (c.isLetterOrNumber())
            key.append(c.toLower());
    return key;
}

// The order of `names` is the order of preference, whatever the order in the file: with the
// columns "id" and "codice", codeColumnOf() takes "codice".
int columnOf(const QStringList &headers, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const qsizetype at = headers.indexOf(QString::fromLatin1(name));
        if (at >= 0)
            return int(at);
    }
    return -1;
}

// A row shorter than the header, or a column of -1, gives an empty text.
QString field(const QStringList &fields, int column)
{
    return column >= 0 && column < fields.size() ? fields[column].trimmed() : QString();
}

bool blank(const QStringList &fields)
{
    for (const QString &f : fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

Checked whole(int line, const QString &problem)
{
    return Checked{{}, {{line, problem, {}}}, {}};
}

QStringList headersOf(const Csv::Table &table)
{
    QStringList headers;
    if (!table.rows.isEmpty())
        for (const QString &h : table.rows.front().fields)
            headers.append(normalized(h));
    return headers;
}

int codeColumnOf(const QStringList &headers)
{
    return columnOf(headers, {"idalunno", "codice", "id", "matricola"});
}

// A name the file gives twice, and a name of one word where a surname and a
// first name are expected.
QList<Problem> warningsOf(const QList<Student> &students, bool separateFirstName,
                          const QHash<int, bool> &firstNameMissing)
{
    QList<Problem> warnings;
    QHash<QString, int> lineOfName;
    for (const Student &s : students) {
        // Spacing and case do not make names differ. The first line is the one kept, so a third
        // occurrence points to it as well.
        const QString key = s.name.simplified().toCaseFolded();
        if (const auto at = lineOfName.constFind(key); at != lineOfName.cend())
            warnings.append(
                {s.line, QStringLiteral("il nome «%1» è anche alla riga %2").arg(s.name).arg(*at),
                 s.name});
        else
            lineOfName.insert(key, s.line);
        const bool oneWord = !s.name.simplified().contains(u' ');
        // With a surname column of its own, counting words would not do: "De Luca" has two and
        // still lacks a first name.
        if (separateFirstName ? firstNameMissing.value(s.line) : oneWord)
            warnings.append(
                {s.line, QStringLiteral("manca il nome: «%1» è soltanto un cognome?").arg(s.name),
                 s.name});
    }
    return warnings;
}

} // namespace

QString nameProblem(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("manca il nome dello studente");
    if (const auto c = StoredText::firstSteering(trimmed))
        return QStringLiteral("il nome contiene un carattere di controllo o che cambia la "
                              "direzione del testo (%1)")
            .arg(StoredText::codePoint(*c));
    // The program takes this name for the guest and stores nothing of it.
    if (trimmed.compare(QLatin1String("ospite"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"ospite\" è il nome dell'ospite del programma, non di uno "
                              "studente");
    return {};
}

Checked check(const Csv::Table &table, Codes codes, qint32 firstCode)
{
    if (!table.ok())
        return whole(table.badLine, table.problem);
    if (table.rows.isEmpty())
        return whole(1, QStringLiteral("il file è vuoto"));

    const Csv::Row &head = table.rows.front();
    const QStringList headers = headersOf(table);
    int nameColumn = columnOf(
        headers, {"nomealunno", "alunno", "cognomeenome", "cognomenome", "studente", "nominativo"});
    int surnameColumn = -1;
    // "nome" alone holds the whole name; beside "cognome" it is the first name, and the two are
    // joined below. "cognome" without "nome" is not enough.
    if (nameColumn < 0) {
        surnameColumn = columnOf(headers, {"cognome"});
        nameColumn = columnOf(headers, {"nome"});
    }
    if (nameColumn < 0)
        return whole(head.line, QStringLiteral("la prima riga non nomina la colonna dei nomi "
                                               "(NomeAlunno)"));
    const int codeColumn = codeColumnOf(headers);
    if (codes == Codes::FromFile && codeColumn < 0)
        return whole(head.line, QStringLiteral("la prima riga non nomina la colonna dei codici "
                                               "(IdAlunno); per dare i codici in sequenza usa "
                                               "--first-code N"));
    if (codes == Codes::Sequence && firstCode < 1)
        return whole(head.line, QStringLiteral("il primo codice deve essere almeno 1"));

    Checked checked;
    QString name; // the name of the row being read, for its problem
    // `name` is captured by reference, so it must be set for the row before a problem is reported.
    auto problem = [&](int line, const QString &text) {
        checked.problems.append({line, text, name});
    };
    QHash<qint32, int> lineOfCode;
    QHash<int, bool> firstNameMissing;
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const Csv::Row &row = table.rows[r];
        // A row of nothing but separators is passed over without a problem and uses up no code.
        if (blank(row.fields))
            continue;
        Student student{row.line, field(row.fields, nameColumn), 0};
        if (surnameColumn >= 0) {
            // Noted before the join, after which a missing first name could no longer be told.
            firstNameMissing.insert(row.line, student.name.isEmpty());
            student.name = (field(row.fields, surnameColumn) + u' ' + student.name).trimmed();
        }
        name = student.name;
        bool extra = false;
        // Empty surplus fields, as trailing separators leave them, are accepted; text in one means
        // the columns may have shifted, so neither name nor code can be relied on.
        for (qsizetype f = head.fields.size(); f < row.fields.size(); ++f)
            extra = extra || !row.fields[f].trimmed().isEmpty();
        if (extra) {
            problem(row.line, QStringLiteral("la riga ha più campi dell'intestazione (un "
                                             "separatore in un nome senza virgolette?)"));
            continue;
        }
        if (const QString why = nameProblem(student.name); !why.isEmpty()) {
            problem(row.line, why);
            continue;
        }
        if (codes == Codes::FromFile) {
            const QString text = field(row.fields, codeColumn);
            // Digits are checked first because toLongLong() would also take a sign: "+5" is
            // refused, "007" gives 7. A number too long for 64 bits clears `number`; 3000000000
            // fits there and is stopped by the qint32 limit.
            bool number = !text.isEmpty();
            for (const QChar c : text)
                number = number && c >= u'0' && c <= u'9';
            const qlonglong value = number ? text.toLongLong(&number) : 0;
            if (!number || value < 1 || value > std::numeric_limits<qint32>::max()) {
                problem(row.line, QStringLiteral("il codice \"%1\" non è un numero intero da 1 "
                                                 "a %2")
                                      .arg(text)
                                      .arg(std::numeric_limits<qint32>::max()));
                continue;
            }
            student.code = qint32(value);
        } else {
            // Codes follow the accepted students, not the rows: from 100, with the second of three
            // rows refused, the others get 100 and 101. The sum is made in 64 bits so that it
            // cannot wrap before the limit is tested.
            const qlonglong value = qlonglong(firstCode) + checked.students.size();
            if (value > std::numeric_limits<qint32>::max()) {
                problem(row.line, QStringLiteral("i codici in sequenza superano %1")
                                      .arg(std::numeric_limits<qint32>::max()));
                continue;
            }
            student.code = qint32(value);
        }
        // Only accepted rows are entered here, so a row refused above does not reserve its code.
        // The first row with a code keeps it.
        if (lineOfCode.contains(student.code)) {
            problem(row.line, QStringLiteral("il codice %1 è già alla riga %2")
                                  .arg(student.code)
                                  .arg(lineOfCode.value(student.code)));
            continue;
        }
        lineOfCode.insert(student.code, row.line);
        checked.students.append(student);
    }
    // When every row was refused, their own problems say why; this message is for a file with
    // nothing after its header.
    if (checked.students.isEmpty() && checked.problems.isEmpty())
        return whole(head.line, QStringLiteral("il file non ha studenti dopo l'intestazione"));
    checked.warnings = warningsOf(checked.students, surnameColumn >= 0, firstNameMissing);
    return checked;
}

Codes fittingCodes(const Csv::Table &table)
{
    // An empty table has no headers and so gives Sequence.
    return codeColumnOf(headersOf(table)) >= 0 ? Codes::FromFile : Codes::Sequence;
}

QString addedText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 studente aggiunto")
                      : QStringLiteral("%1 studenti aggiunti").arg(count);
}

Parsed parse(const Csv::Table &table, Codes codes, qint32 firstCode)
{
    Checked checked = check(table, codes, firstCode);
    // Rows are read in order, so the first problem is the one nearest the top of the file.
    // Warnings are not passed on.
    if (!checked.problems.isEmpty())
        return Parsed{{}, checked.problems.front().line, checked.problems.front().text};
    return Parsed{std::move(checked.students), 0, {}};
}

} // namespace ClassList
