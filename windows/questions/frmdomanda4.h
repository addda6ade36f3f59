#pragma once

#include "windows/questions/questionform.h"

#include "ui_frmdomanda4.h"

class QComboBox;

// Question 4: the diagram of the exercise, its four entity boxes to be named
// with the drop-down lists that lie over them.
class frmDomanda4 : public QuestionForm
{
    Q_OBJECT
public:
    frmDomanda4();

    void PesoDomanda() override;
    void valutaDomanda() override;

private:
    // CmbElenco_0 .. CmbElenco_3, in index order.
    QList<QComboBox *> lists() const;

    Ui::frmDomanda4 ui;
};
