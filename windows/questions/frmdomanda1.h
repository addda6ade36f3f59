#pragma once

#include "windows/questions/questionform.h"

#include "ui_frmdomanda1.h"

class QAbstractButton;

// Question 1: how many entities the exercise has; one group of four options.
class frmDomanda1 : public QuestionForm
{
    Q_OBJECT
public:
    frmDomanda1();

    void PesoDomanda() override;
    void valutaDomanda() override;

private:
    // The options in the order "2", "3", "4", "5".
    QList<QAbstractButton *> options() const;

    Ui::frmDomanda1 ui;
};
