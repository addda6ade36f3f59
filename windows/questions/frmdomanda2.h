#pragma once

#include "windows/questions/questionform.h"

#include "ui_frmdomanda2.h"

// Question 2: seven terms, each an entity, an attribute or neither; one point per right row.
class frmDomanda2 : public QuestionForm
{
    Q_OBJECT
public:
    frmDomanda2();

    void PesoDomanda() override;
    void valutaDomanda() override;

private:
    QList<AnswerPieces::Row> rows() const;

    Ui::frmDomanda2 ui;
};
