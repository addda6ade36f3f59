#include "windows/designstyle.h"

#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace DesignStyle {
namespace {
struct Look
{
    std::optional<QFont> font;
    std::optional<QColor> colour;
};

// "[bold] <points>pt "<family>"", as the designs write a font.
std::optional<QFont> readFont(QString value)
{
    bool bold = false;
    if (value.startsWith(QLatin1String("bold "))) {
        bold = true;
        value = value.mid(5).trimmed();
    }
    const qsizetype pt = value.indexOf(QLatin1String("pt"));
    bool ok = false;
    const double points = pt > 0 ? value.left(pt).toDouble(&ok) : 0;
    const QString family = value.mid(pt + 2).trimmed();
    if (!ok || points <= 0 || family.size() < 3 || !family.startsWith(u'"') ||
        !family.endsWith(u'"') || family.count(u'"') != 2)
        return std::nullopt;
    // The shorthand sets the weight and the slant too: normal unless said.
    QFont f(family.mid(1, family.size() - 2));
    f.setPointSizeF(points);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    return f;
}

// "rgb(<r>, <g>, <b>)".
std::optional<QColor> readColour(const QString &value)
{
    if (!value.startsWith(QLatin1String("rgb(")) || !value.endsWith(u')'))
        return std::nullopt;
    const QStringList parts = value.mid(4, value.size() - 5).split(u',');
    int rgb[3] = {};
    for (qsizetype i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts.size() == 3 ? parts[i].trimmed().toInt(&ok) : -1;
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return std::nullopt;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

bool read(const QString &sheet, Look *look)
{
    for (const QString &declaration : sheet.split(u';', Qt::SkipEmptyParts)) {
        if (declaration.trimmed().isEmpty())
            continue;
        const qsizetype colon = declaration.indexOf(u':');
        const QString name = declaration.left(colon).trimmed();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (colon > 0 && name == QLatin1String("font") && !look->font)
            look->font = readFont(value);
        else if (colon > 0 && name == QLatin1String("color") && !look->colour)
            look->colour = readColour(value);
        else
            return false;
        if ((name == QLatin1String("font") && !look->font) ||
            (name == QLatin1String("color") && !look->colour))
            return false;
    }
    return true;
}
} // namespace

bool applySheet(QWidget *widget, const QString &sheet)
{
    Look look;
    if (!read(sheet, &look))
        return false;
    widget->setStyleSheet(QString());
    if (look.font) {
        // What the sheet names wins; the rest stays the widget's own.
        widget->setFont(look.font->resolve(widget->font()));
    }
    if (look.colour) {
        // A sheet's colour is the text's in every state of the window.
        QPalette p = widget->palette();
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                QPalette::PlaceholderText})
            p.setColor(QPalette::All, role, *look.colour);
        widget->setPalette(p);
    }
    return true;
}

void apply(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString sheet = w->styleSheet();
        if (!sheet.isEmpty() && !applySheet(w, sheet))
            qFatal("%s: style sheet \"%s\" is not a font or a colour", qPrintable(w->objectName()),
                   qPrintable(sheet));
    }
}

} // namespace DesignStyle
