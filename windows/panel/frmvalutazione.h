#pragma once

#include "platform/form.h"

#include "ui_frmvalutazione.h"

class QTimer;

// The evaluation panel: who is taking the test, the time left and the
// penalties during the test; the score counting up at the end. Closing it
// ends the program.
class frmValutazione : public Form
{
    Q_OBJECT
public:
    frmValutazione();

    // The countdown, every second from load: the time left from the clock.
    void Timer2_Timer();
    // The count-up, every 150 ms once the scoring starts it: one point a tick
    // up to the score in Timer1's Tag.
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Ui::frmValutazione ui;
    QTimer *Timer1;
    QTimer *Timer2;
};
