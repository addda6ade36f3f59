/*
 * Reads, writes and rounds decimal numbers. Each function works from its arguments alone, and the
 * score out of 100 goes through the half-to-even rounding.
 */
#include "core/numbers.h"

#include <cmath>

namespace Numbers {

// Blanks may stand before and after the sign, and a second point ends the number: "- 12.5.3" gives
// -12.5.
double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    skipBlanks();
    QString digits;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        digits += text[i++];
    skipBlanks();
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    return digits.toDouble();
}

QString decimalText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // never "-0"
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3".
    return QString::number(value, 'g', 15);
}

double roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff > 0.5)
        return down + 1;
    if (diff < 0.5)
        return down;
    // Exactly halfway, the parity of the floor decides: 37.5 goes up to 38, 12.5 stays at 12.
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

double percent(double points, double total)
{
    // The caller must rule out a total of 0, which gives infinity or NaN here, not an exception.
    return roundHalfEven(points * 100 / total);
}

} // namespace Numbers
