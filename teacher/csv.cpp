/*
 * Reads spreadsheet text into rows and writes rows back as CSV. read() decodes the bytes, then a
 * Reader guesses the separator from the first line and walks the text with one position and one
 * line counter shared by its methods. The first fault stops the walk and is recorded in the table
 * with its line. write() goes the other way, changing fields that a spreadsheet would take for
 * formulas before it quotes them.
 */
#include "teacher/csv.h"

#include "core/windows1252.h"

#include <QStringDecoder>

namespace Csv {
namespace {

const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Walks the text once, field by field, counting lines as it goes.
class Reader
{
public:
    // The text is held by reference and must outlive the Reader.
    explicit Reader(const QString &text) : s(text), table{detectSeparator(text), {}, 0, {}} {}

    Table run()
    {
        while (i < s.size() && table.ok()) {
            Row row{line, {}};
            // A blank line reads as one empty field and is dropped; a line holding just ";" has
            // two and is kept.
            if (readRow(row.fields) && !(row.fields.size() == 1 && row.fields[0].isEmpty()))
                table.rows.append(row);
        }
        return table;
    }

private:
    const QString &s;
    Table table;
    qsizetype i = 0;
    int line = 1;

    void fail(int where, const QString &problem)
    {
        table.badLine = where;
        table.problem = problem;
    }

    // Steps over one line end (CRLF, LF or a lone CR).
    void lineEnd()
    {
        // CRLF must count as one line end, or every later line number would be too high.
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
            ++i;
        ++i;
        ++line;
    }

    bool readRow(QStringList &fields)
    {
        for (;;) {
            QString field;
            if (!(i < s.size() && s[i] == u'"' ? quoted(field) : plain(field)))
                return false;
            fields.append(field);
            if (i >= s.size())
                return true;
            if (isLineEnd(s[i])) {
                lineEnd();
                return true;
            }
            // Both field readers stop at a separator, a line end or the end of the text, so this
            // can be nothing else. After a final "a;" the next turn adds an empty second field.
            ++i; // the separator
        }
    }

    bool plain(QString &field)
    {
        const qsizetype start = i;
        while (i < s.size() && s[i] != table.separator && !isLineEnd(s[i])) {
            if (s[i] == u'"') {
                fail(line, QStringLiteral("virgolette dentro un campo che non comincia con le "
                                          "virgolette"));
                return false;
            }
            ++i;
        }
        field = s.mid(start, i - start);
        return true;
    }

    bool quoted(QString &field)
    {
        // An unclosed quote swallows the rest of the text, so the fault is reported where the
        // field began.
        const int opened = line;
        ++i;
        for (;;) {
            if (i >= s.size()) {
                fail(opened, QStringLiteral("un campo tra virgolette non si chiude"));
                return false;
            }
            const QChar c = s[i];
            if (c == u'"') {
                // "a""b" in the file gives a"b.
                if (i + 1 < s.size() && s[i + 1] == u'"') {
                    field.append(u'"');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            if (isLineEnd(c)) {
                // The break is kept as the file has it, CRLF as two characters, while lineEnd()
                // keeps the count right.
                const qsizetype from = i;
                lineEnd();
                field.append(s.mid(from, i - from));
            } else {
                field.append(c);
                ++i;
            }
        }
        if (i < s.size() && s[i] != table.separator && !isLineEnd(s[i])) {
            fail(line, QStringLiteral("testo dopo le virgolette che chiudono un campo"));
            return false;
        }
        return true;
    }
};

bool needsQuotes(const QString &field, QChar separator)
{
    if (field.isEmpty())
        return false;
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (const QChar c : field)
        if (c == separator || c == u'"' || isLineEnd(c))
            return true;
    return false;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    // UTF-16 as spreadsheets save "Unicode text", with its byte-order mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return QString(utf16(bytes.mid(2)));
    }
    if (bytes.startsWith(Bom))
        return QString::fromUtf8(bytes.mid(Bom.size()));
    // Stateless makes a sequence cut off at the end an error instead of waiting for more bytes.
    // "caffè" in Windows-1252 ends in the byte E8, which is not valid UTF-8 there, so the fallback
    // below reads it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return Windows1252::decode(bytes);
}

QChar detectSeparator(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool inQuotes = false;
    // Separators inside quotes do not count: "Rossi, Mario";12 has one semicolon and no comma.
    for (const QChar c : text) {
        if (c == u'"')
            inQuotes = !inQuotes; // a doubled quote toggles twice
        else if (!inQuotes && isLineEnd(c))
            break;
        else if (!inQuotes && c == u',')
            ++commas;
        else if (!inQuotes && c == u';')
            ++semicolons;
        else if (!inQuotes && c == u'\t')
            ++tabs;
    }
    if (tabs > commas && tabs > semicolons)
        return u'\t';
    // A tie, as in a file with a single column, goes to the semicolon.
    return commas > semicolons ? u',' : u';';
}

Table read(const QByteArray &bytes)
{
    const QString text = decode(bytes);
    // Zero bytes are UTF-16 (or UTF-32) without its mark: no reading of it is sure.
    if (text.contains(QChar(u'\0')))
        return Table{u';',
                     {},
                     1,
                     QStringLiteral("il file ha byte nulli: è UTF-16 senza BOM? Salvalo come CSV "
                                    "UTF-8")};
    return Reader(text).run();
}

QString neutralised(const QString &field)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // "=1+2" becomes "'=1+2", and "-5" becomes "'-5". Reading does not take the apostrophe away
    // again.
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        return u'\'' + field;
    return field;
}

QByteArray write(const QList<QStringList> &rows, QChar separator)
{
    QString text;
    for (const QStringList &row : rows) {
        for (qsizetype f = 0; f < row.size(); ++f) {
            if (f > 0)
                text.append(separator);
            // Done before quoting, since an added opening quote would hide the first character
            // from the test.
            const QString field = neutralised(row[f]);
            // The copy is there because replace() changes the string it is called on.
            if (needsQuotes(field, separator))
                text.append(u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"');
            else
                text.append(field);
        }
        text.append(QStringLiteral("\r\n"));
    }
    return Bom + text.toUtf8();
}

} // namespace Csv
