#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where the windows of a run open, so that the panel's name, countdown and
// penalty count are never covered: the panel at the top left corner of the
// screen's free area, the other windows below it or beside it.
namespace ScreenPlace {

// The frame of a window of `frame` size next to the panel's frame `panel`
// (empty when the panel is not up), inside the free area `available`:
// centred below the panel if it fits there, else centred beside it; if it
// fits neither, below the panel and cut to the room there (its content
// then scrolls). Without a panel, centred in the whole area.
QRect nextToPanel(const QRect &available, const QRect &panel, const QSize &frame);

// Opens `window` at its place next to the panel, cut to that place if it
// is bigger: its content then scrolls, and the control that takes the
// focus is scrolled into sight. A window that fits keeps every control
// where its design puts it.
void placeNextToPanel(QWidget *window, const QWidget *panel);

// Remembers the frame drawn around a framed question window, for the next.
void noteFrame(const QWidget *window);

// Opens the panel at the top left corner of the free area.
void placePanel(QWidget *panel);

} // namespace ScreenPlace
