#include "windows/screenplace.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace ScreenPlace {
namespace {
const char *const DesignSize = "vuvaDesignSize";

QRect centred(const QRect &room, const QSize &size)
{
    return QRect(room.x() + (room.width() - size.width()) / 2,
                 room.y() + (room.height() - size.height()) / 2, size.width(), size.height());
}

bool fits(const QRect &room, const QSize &size)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

QRect freeArea(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

QMargins marginsOf(const QWidget *w)
{
    if (!w || !w->isVisible())
        return {};
    const QRect outer = w->frameGeometry(), inner = w->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The frame of the last question window framed: resizable, it may have a
// grip at the bottom that the panel's fixed frame lacks.
QMargins &noted()
{
    static QMargins m;
    return m;
}

// The frame a window manager draws around a window: its own once framed,
// else that of a question window seen before, else the panel's.
QMargins frameOf(const QWidget *window, const QWidget *panel)
{
    for (const QMargins &m : {marginsOf(window), noted(), marginsOf(panel)})
        if (!m.isNull())
            return m;
    return {};
}

// The window's controls move into a scroll area filling the window, each
// where the design puts it inside the area's content.
QScrollArea *scrolling(QWidget *window)
{
    if (auto *area = window->findChild<QScrollArea *>(QStringLiteral("vuvaScroll"),
                                                      Qt::FindDirectChildrenOnly))
        return area;
    QWidget *focus = window->focusWidget();
    const QList<QWidget *> controls = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    auto *area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("vuvaScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    content->setFixedSize(window->property(DesignSize).toSize());
    area->setWidget(content);
    for (QWidget *control : controls) {
        if (control->isWindow())
            continue;
        const bool hidden = control->isHidden();
        const QRect place = control->geometry();
        control->setParent(content);
        control->setGeometry(place);
        control->setVisible(!hidden);
    }
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    area->show();
    if (focus)
        focus->setFocus();
    // A scroll moves what is drawn; at a fractional scale that leaves
    // seams, so the content is drawn afresh.
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, content, qOverload<>(&QWidget::update));
    // Tab, a mnemonic or a move may put the focus out of sight.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget *, QWidget *now) {
        if (now && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now);
    });
    return area;
}
} // namespace

QRect nextToPanel(const QRect &available, const QRect &panel, const QSize &frame)
{
    if (panel.isEmpty())
        return centred(available, frame.boundedTo(available.size()));
    const QRect below(available.left(), panel.bottom() + 1, available.width(),
                      available.bottom() - panel.bottom());
    const QRect beside(panel.right() + 1, available.top(), available.right() - panel.right(),
                       available.height());
    if (fits(below, frame))
        return centred(below, frame);
    if (fits(beside, frame))
        return centred(beside, frame);
    const QRect cut = centred(below, frame.boundedTo(below.size()));
    return QRect(cut.x(), below.top(), cut.width(), cut.height());
}

void placeNextToPanel(QWidget *window, const QWidget *panel)
{
    if (!window->property(DesignSize).isValid())
        window->setProperty(DesignSize, window->size());
    const QSize design = window->property(DesignSize).toSize();
    const QMargins frame = frameOf(window, panel);
    const QRect panelFrame = panel && panel->isVisible() ? panel->frameGeometry() : QRect();
    QRect outer = nextToPanel(freeArea(window), panelFrame, design.grownBy(frame));
    // Cut in height, the window is wider by a scroll bar where there is room.
    if (outer.height() < design.grownBy(frame).height()) {
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        outer =
            nextToPanel(freeArea(window), panelFrame, design.grownBy(frame) + QSize(bar + 8, 0));
    }
    const QSize client = outer.size().shrunkBy(frame);
    if (client != design)
        scrolling(window);
    // The client's place: before the window is framed, a window's position
    // is taken for that of its client.
    window->setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), client));
}

void noteFrame(const QWidget *window)
{
    if (const QMargins m = marginsOf(window); !m.isNull())
        noted() = m;
}

void placePanel(QWidget *panel)
{
    // A position the program gives, even the corner (0, 0): the window
    // manager would else place the window after its own rules.
    panel->winId();
    panel->windowHandle()->setFramePosition(freeArea(panel).topLeft());
}

} // namespace ScreenPlace
