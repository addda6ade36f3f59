#pragma once

#include "platform/form.h"

#include "ui_frmabout.h"

// The login window: what the test is, its rules, and the student's choice of
// name and computer, confirmed in a Yes/No box. Yes hands the student's code
// and the computer on to the evaluation panel; No, "Annulla" and the close box
// end the program.
class frmAbout : public Form
{
    Q_OBJECT
public:
    frmAbout();

    void CmbNomeALunno_Click();
    void cmbComputer_Click();
    void cmdOK_Click();
    void CmdAnnulla_Click();

    // The rules of the test as the window shows them.
    static QString rules();
    // The confirmation asked for a name and a computer.
    static QString confirmation(const QString &name, const QString &computer);

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmAbout ui;
};
