#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated values as spreadsheets write and read them.
namespace Csv {

// The text of a file: UTF-16 with its byte-order mark, UTF-8 with or without
// one, else (bytes that are not valid UTF-8) Windows-1252, as spreadsheets on
// Windows save.
QString decode(const QByteArray &bytes);

// The separator of a file, read from its first line: ";" (Italian
// spreadsheets) unless that line holds more commas, or more tabs than either,
// outside quotes.
QChar detectSeparator(const QString &text);

struct Row
{
    int line = 0; // the file's line on which the row starts, from 1
    QStringList fields;
};

struct Table
{
    QChar separator;
    QList<Row> rows; // empty lines left out
    int badLine = 0; // the line of the first malformed row; 0 when all are sound
    QString problem; // what is wrong on that line

    bool ok() const { return badLine == 0; }
};

// Reads a whole file: fields in double quotes may hold the separator, line
// breaks and doubled quotes; lines end in CRLF or LF. Stops at the first
// malformed row, keeping the rows before it; a file with zero bytes (UTF-16
// without its byte-order mark) is refused at line 1.
Table read(const QByteArray &bytes);

// A field a spreadsheet will not take for a formula: one that begins with
// "=", "+", "-", "@", a tab or a carriage return gets a leading apostrophe,
// as spreadsheets' security guidance asks; any other is kept as it is.
QString neutralised(const QString &field);

// RFC 4180 text in UTF-8 with a byte-order mark, so that spreadsheets read
// accented letters: CRLF line ends, a field in quotes when it holds the
// separator, a quote, a line break or spaces at its ends. Every field is
// neutralised first: what students' computers stored is not trusted.
QByteArray write(const QList<QStringList> &rows, QChar separator = u';');

} // namespace Csv
