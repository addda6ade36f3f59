/*
 * Handles a grid of seven rows with three options each. Weighing and scoring both ask rows() for
 * the grid afresh, and the closing dash is added whatever the rows hold.
 */
#include "windows/questions/frmdomanda2.h"

#include "windows/designstyle.h"

frmDomanda2::frmDomanda2()
{
    ui.setupUi(this);
    DesignStyle::apply(this);
    connectContract(false);
    nameRows(rows());
}

QList<AnswerPieces::Row> frmDomanda2::rows() const
{
    return AnswerPieces::rows(this, 7, 3);
}

void frmDomanda2::PesoDomanda()
{
    setTag(QStringLiteral("0"));
    weighRows(rows());
    showWeight();
}

void frmDomanda2::valutaDomanda()
{
    QString piece =
        Answers::header(QStringLiteral("2."), ui.lblRichiesta->text(), QStringLiteral(" "));
    piece += scoreRows(rows(), QStringLiteral(" "));
    appendPiece(piece + QStringLiteral(" - "));
}
