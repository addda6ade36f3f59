#pragma once

#include "platform/form.h"

#include "ui_frmpenalita.h"

class QTimer;

// The penalty notice: "PENALITA'" for three seconds, then it unloads itself;
// every penalty loads it afresh. (No Q_OBJECT: moc cannot spell the name.)
class frmPenalità : public Form
{
public:
    frmPenalità();

    // Three seconds after load: the notice is over.
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Ui::frmPenalità ui;
    QTimer *Timer1;
};

namespace Penalita {

// A double-click on a question window's lblPenalita: the notice, modally,
// and once it has gone one more penalty on the panel.
void lblPenalita_DblClick();

} // namespace Penalita
