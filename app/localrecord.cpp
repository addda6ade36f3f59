/*
 * Builds one fixed-width record from a test's texts and works out its place, leaving the file
 * itself to the caller.
 */
#include "app/localrecord.h"

#include "core/numbers.h"
#include "core/windows1252.h"

#include <QLocale>

namespace LocalRecord {

QByteArray toWindows1252(const QString &text)
{
    return Windows1252::encode(text);
}

QString dateTimeField(const QDateTime &when)
{
    const QLocale locale;
    const QDate d = when.date();
    return locale.dayName(d.dayOfWeek(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.monthName(d.month(), QLocale::ShortFormat) + u' ' + QString::number(d.day()) +
           u' ' + QString::number(d.year()).rightJustified(4, u'0') + u' ' +
           when.time().toString(QStringLiteral("HH:mm"));
}

QByteArray layout(const QString &name, const QString &title, const QString &dateTime,
                  const QString &score)
{
    auto field = [](const QString &text, qsizetype length) {
        // Encoding comes first so that the cut and the padding count bytes; leftJustified alone
        // would let a longer text overrun its field.
        return toWindows1252(text).left(length).leftJustified(length, ' ');
    };
    // 30 + 40 + 25 + 3 is 98, and the two zeros bring it to Size.
    QByteArray record = field(name, 30) + field(title, 40) + field(dateTime, 25) + field(score, 3);
    record.append(2, '\0');
    return record;
}

qint64 nextRecord(qint64 length)
{
    // 250 bytes give 2.5 and so record 2; 350 give 3.5 and so record 4.
    return qint64(Numbers::roundHalfEven(double(length) / Size));
}

} // namespace LocalRecord
