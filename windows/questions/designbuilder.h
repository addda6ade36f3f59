#pragma once

#include "exercise/pack.h"
#include "exercise/uireader.h"

class QWidget;

// A window's widgets made from a design the strict reader has read, as uic
// would make them from the same file: the same classes, names, geometry,
// properties and texts, in the design's order.
namespace DesignBuilder {

// Makes the design's controls on `window` (its root) and sets the window's own
// properties; pictures are the pack's files.
void build(QWidget *window, const Exercise::Design &design, const Exercise::Pack &pack);

} // namespace DesignBuilder
