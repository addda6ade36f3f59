/*
 * Parses a style sheet limited to one font and one colour. read splits it into declarations and
 * hands each value to readFont or readColour, and whatever these do not accept makes the whole
 * sheet refused.
 */
#include "exercise/sheet.h"

#include <QStringList>

namespace Sheet {
namespace {
// "[bold] <points>pt "<family>"", as the designs write a font.
std::optional<Font> readFont(QString value)
{
    Font f;
    if (value.startsWith(QLatin1String("bold "))) {
        f.bold = true;
        value = value.mid(5).trimmed();
    }
    const qsizetype pt = value.indexOf(QLatin1String("pt"));
    bool ok = false;
    // "9.75pt" gives 9.75. Without "pt", or with nothing before it, ok stays false and the font is
    // refused below.
    f.points = pt > 0 ? value.left(pt).toDouble(&ok) : 0;
    const QString family = value.mid(pt + 2).trimmed();
    // Three characters are the least for a family: two quotes around one letter.
    if (!ok || f.points <= 0 || f.points > 72 || family.size() < 3 || !family.startsWith(u'"') ||
        !family.endsWith(u'"') || family.count(u'"') != 2)
        return std::nullopt;
    f.family = family.mid(1, family.size() - 2);
    return f;
}

// "rgb(<r>, <g>, <b>)".
std::optional<Colour> readColour(const QString &value)
{
    if (!value.startsWith(QLatin1String("rgb(")) || !value.endsWith(u')'))
        return std::nullopt;
    // For "rgb(255, 0, 0)", 14 characters long, this takes the 9 from index 4: "255, 0, 0".
    const QStringList parts = value.mid(4, value.size() - 5).split(u',');
    int rgb[3] = {};
    for (qsizetype i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts.size() == 3 ? parts[i].trimmed().toInt(&ok) : -1;
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return std::nullopt;
    }
    return Colour{rgb[0], rgb[1], rgb[2]};
}
} // namespace

// An empty sheet gives an empty Look, not a refusal. A repeated font or color falls to the else
// branch and is refused.
std::optional<Look> read(const QString &sheet)
{
    Look look;
    for (const QString &declaration : sheet.split(u';', Qt::SkipEmptyParts)) {
        if (declaration.trimmed().isEmpty())
            continue;
        const qsizetype colon = declaration.indexOf(u':');
        const QString name = declaration.left(colon).trimmed();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (colon > 0 && name == QLatin1String("font") && !look.font)
            look.font = readFont(value);
        else if (colon > 0 && name == QLatin1String("color") && !look.colour)
            look.colour = readColour(value);
        else
            return std::nullopt;
        if ((name == QLatin1String("font") && !look.font) ||
            (name == QLatin1String("color") && !look.colour))
            return std::nullopt;
    }
    return look;
}

} // namespace Sheet
