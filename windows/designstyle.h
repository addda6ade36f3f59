#pragma once

#include <QString>

class QWidget;

// The design's style sheets on labels ("font: bold 9.75pt \"MS Sans Serif\";
// color: rgb(255, 0, 0);") become the label's font and palette: the same
// pixels without the style-sheet engine, which keeps rules, a style object
// and caches for every such label for as long as its window is loaded.
namespace DesignStyle {

// Every child of `window` with a style sheet gets its font and colour from it
// and loses the sheet. A declaration other than a font or a colour stops the
// program, naming it: a design may not lose a look silently.
void apply(QWidget *window);

// One widget's sheet as font and palette; false (and nothing changed) when
// the sheet says anything else.
bool applySheet(QWidget *widget, const QString &sheet);

} // namespace DesignStyle
