#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The local results file: one record of exactly 100 bytes per finished test,
// appended after the last one, never read back by the program.
namespace LocalRecord {

inline constexpr qint64 Size = 100;

// A text in the Windows-1252 code page, one byte a character; a character the
// code page cannot hold becomes "?".
QByteArray toWindows1252(const QString &text);

// "ddd, mmm d yyyy hh:mm" with the day and month names of the system's language.
QString dateTimeField(const QDateTime &when);

// The record's bytes: name (30), panel title (40), date and time (25), score
// (3), each left-aligned, padded with spaces and cut at its length, then two
// zero bytes.
QByteArray layout(const QString &name, const QString &title, const QString &dateTime,
                  const QString &score);

// The 0-based number of the record a file of `length` bytes takes next: its
// length in records, rounded half to even.
qint64 nextRecord(qint64 length);

} // namespace LocalRecord
