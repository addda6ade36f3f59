#include "app/localrecord.h"

#include "platform/numbers.h"

#include <QLocale>

namespace LocalRecord {

QByteArray toWindows1252(const QString &text)
{
    // The code points of bytes 0x80 to 0x9F; 0 where the code page has none.
    static constexpr char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.isHighSurrogate())
            continue; // its low half stands for the whole character
        const char16_t u = c.unicode();
        char byte = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte = char(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (high[i] == u)
                    byte = char(0x80 + i);
        }
        bytes.append(byte);
    }
    return bytes;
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
        return toWindows1252(text).left(length).leftJustified(length, ' ');
    };
    QByteArray record = field(name, 30) + field(title, 40) + field(dateTime, 25) + field(score, 3);
    record.append(2, '\0');
    return record;
}

qint64 nextRecord(qint64 length)
{
    return qint64(Numbers::roundHalfEven(double(length) / Size));
}

} // namespace LocalRecord
