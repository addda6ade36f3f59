#pragma once

#include "windows/questions/questionform.h"

#include "ui_frmdomanda3.h"

// Question 3: the kind of association between three pairs of entities; three points per right row.
class frmDomanda3 : public QuestionForm
{
    Q_OBJECT
public:
    frmDomanda3();

    void PesoDomanda() override;
    void valutaDomanda() override;

private:
    QList<AnswerPieces::Row> rows() const;

    Ui::frmDomanda3 ui;
};
