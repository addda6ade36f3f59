#include "windows/designstyle.h"

#include "exercise/sheet.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace DesignStyle {

bool applySheet(QWidget *widget, const QString &sheet)
{
    const std::optional<Sheet::Look> look = Sheet::read(sheet);
    if (!look)
        return false;
    widget->setStyleSheet(QString());
    if (look->font) {
        // The shorthand sets the weight and the slant too: normal unless said.
        QFont f(look->font->family);
        f.setPointSizeF(look->font->points);
        f.setWeight(look->font->bold ? QFont::Bold : QFont::Normal);
        f.setStyle(QFont::StyleNormal);
        // What the sheet names wins; the rest stays the widget's own.
        widget->setFont(f.resolve(widget->font()));
    }
    if (look->colour) {
        // A sheet's colour is the text's in every state of the window.
        const QColor colour(look->colour->red, look->colour->green, look->colour->blue);
        QPalette p = widget->palette();
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                QPalette::PlaceholderText})
            p.setColor(QPalette::All, role, colour);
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
