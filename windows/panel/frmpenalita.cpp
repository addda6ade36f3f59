#include "windows/panel/frmpenalita.h"

#include "windows/designstyle.h"

#include "core/numbers.h"
#include "windows/panel/frmvalutazione.h"
#include "windows/screenplace.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

frmPenalità::frmPenalità() : Timer1(new QTimer(this))
{
    ui.setupUi(this);
    DesignStyle::apply(this);
    setFixedDialogFrame();
    setAccessibleRole(QAccessible::AlertMessage);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Three seconds to the millisecond: a coarse timer could cut them by 5%.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &frmPenalità::Timer1_Timer);
    Timer1->start();
}

void frmPenalità::Timer1_Timer()
{
    Timer1->stop();
    Forms::unload(this);
}

void frmPenalità::closeEvent(QCloseEvent *event)
{
    // The close box ends the notice as its timer does: unloaded, not hidden.
    event->ignore();
    Timer1->stop();
    Forms::unload(this);
}

void frmPenalità::showEvent(QShowEvent *event)
{
    // The notice, too, leaves the countdown in sight.
    if (!event->spontaneous())
        ScreenPlace::placeNextToPanel(
            this, Forms::isLoaded<frmValutazione>() ? &Forms::get<frmValutazione>() : nullptr);
    Form::showEvent(event);
}

namespace Penalita {

void lblPenalita_DblClick()
{
    Forms::get<frmPenalità>().showModal();
    auto *count = Forms::get<frmValutazione>().control<QLabel>(QStringLiteral("lblpenalita"));
    count->setText(Numbers::decimalText(Numbers::leadingNumber(count->text()) + 1));
}

} // namespace Penalita
