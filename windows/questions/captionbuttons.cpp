/*
 * Paints radio and push buttons so that long captions wrap: the current style draws the indicator
 * or the button's frame, and the caption is drawn separately into the area the style reserves for
 * contents.
 */
#include "windows/questions/captionbuttons.h"

#include <QStyleOptionButton>
#include <QStylePainter>

OptionButton::OptionButton(QWidget *parent) : QRadioButton(parent) {}

void OptionButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

    const QRect textArea = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    p.drawItemText(textArea, flags, option.palette, isEnabled(), text(), QPalette::WindowText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame hugs the wrapped text, one pixel wider on each side, and is cut to the
        // button when the caption overflows it.
        focus.rect =
            fontMetrics().boundingRect(textArea, flags, text()).adjusted(-1, 0, 1, 0) & rect();
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent) {}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Left in, the caption would be drawn twice: unwrapped by the style and wrapped below.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);

    const QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    p.drawItemText(textArea, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                   text(), QPalette::ButtonText);
}
