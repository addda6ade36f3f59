/*
 * Handles a grid of three rows with four options each. The constructor calls setupUi before
 * nameRows, because rows() works on the window's controls; weighing and scoring then fetch the
 * rows again.
 */
#include "windows/questions/frmdomanda3.h"

#include "windows/designstyle.h"

frmDomanda3::frmDomanda3()
{
    ui.setupUi(this);
    DesignStyle::apply(this);
    connectContract(false);
    nameRows(rows());
}

QList<AnswerPieces::Row> frmDomanda3::rows() const
{
    return AnswerPieces::rows(this, 3, 4);
}

void frmDomanda3::PesoDomanda()
{
    setTag(QStringLiteral("0"));
    weighRows(rows());
    showWeight();
}

void frmDomanda3::valutaDomanda()
{
    QString piece =
        Answers::header(QStringLiteral("3."), ui.lblRichiesta->text(), QStringLiteral(" "));
    piece += scoreRows(rows(), QString()); // a pair has no space after it
    appendPiece(piece + QStringLiteral(" - "));
}
