#include "windows/panel/frmvalutazione.h"

#include "windows/designstyle.h"

#include "core/clock.h"
#include "core/numbers.h"
#include "core/runstate.h"
#include "windows/screenplace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

#include <cstdlib>

namespace {
// Seconds from `from` to `to` as the wall clock reads them, the way a count
// of days with the time as its fraction subtracts.
qint64 wallSeconds(const QDateTime &from, const QDateTime &to)
{
    return from.date().daysTo(to.date()) * 86400 + from.time().secsTo(to.time());
}

// "hh:mm:ss" of a span read as a time of day.
QString timeOfDay(qint64 seconds)
{
    seconds %= 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

frmValutazione::frmValutazione() : Timer1(new QTimer(this)), Timer2(new QTimer(this))
{
    ui.setupUi(this);
    DesignStyle::apply(this);
    setFixedDialogFrame();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(150);
    Timer1->setProperty("Tag", QStringLiteral("0"));
    connect(Timer1, &QTimer::timeout, this, &frmValutazione::Timer1_Timer);

    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &frmValutazione::Timer2_Timer);
    Timer2->start();
}

void frmValutazione::Timer2_Timer()
{
    // Worked out afresh each tick, so late or skipped ticks do not drift.
    const qint64 left =
        qint64(Module1::TempoMassimo) - wallSeconds(Module1::OraInizio, Clock::now());
    ui.lblTImer->setText(timeOfDay(std::llabs(left)));
    // A screen reader asks the window for the time left, whatever has the focus.
    setAccessibleName(windowTitle() + QStringLiteral(", tempo rimasto ") + ui.lblTImer->text());
    if (!(left > 0))
        Timer2->stop();
}

void frmValutazione::Timer1_Timer()
{
    const double target = Numbers::leadingNumber(Timer1->property("Tag").toString());
    if (target > ui.ProgressBar1->value()) {
        const int value = ui.ProgressBar1->value() + 1;
        ui.ProgressBar1->setValue(value);
        ui.lblPunteggio->setText(QString::number(value));
        return;
    }
    Timer1->stop();
    ui.LblNumeroGiusti->show();
    setOuterHeight(3600);
}

void frmValutazione::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        ScreenPlace::placePanel(this);
    Form::showEvent(event);
}

void frmValutazione::closeEvent(QCloseEvent *event)
{
    // While a window of the run is modal the test is not over; the window
    // system does not let the student close the panel then either.
    if (QApplication::activeModalWidget()) {
        event->ignore();
        return;
    }
    event->accept();
    // The other windows are only hidden: the panel's close is the end.
    QCoreApplication::quit();
}
