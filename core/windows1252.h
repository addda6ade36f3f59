#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 code page, the 8-bit character set of Italian Windows
// systems: what the old register tools and spreadsheets without UTF-8 write.
namespace Windows1252 {

// One byte a character; a character the code page cannot hold becomes "?".
QByteArray encode(const QString &text);

// Every byte is a character: 0x80 to 0x9F through the code page's table (its
// five unassigned bytes become the control characters of the same number, as
// Windows reads them), the others as Latin-1.
QString decode(const QByteArray &bytes);

} // namespace Windows1252
