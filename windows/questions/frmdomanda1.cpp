/*
 * Weighs and marks a single group of options, without the row helpers that the grid questions use.
 * The weight comes from the whole group, the mark only from the checked option.
 */
#include "windows/questions/frmdomanda1.h"

#include "windows/designstyle.h"

#include "windows/questions/answerpieces.h"

#include <QIcon>

frmDomanda1::frmDomanda1()
{
    ui.setupUi(this);
    // The design names its icon as a file of its pack.
    setWindowIcon(QIcon(QStringLiteral(":/assets/domanda1.png")));
    DesignStyle::apply(this);
    connectContract(true);
}

QList<QAbstractButton *> frmDomanda1::options() const
{
    return {ui.Option1_0, ui.Option2_0, ui.Option3_0, ui.Option3_1};
}

void frmDomanda1::PesoDomanda()
{
    setTag(QStringLiteral("0"));
    addToWeight(AnswerPieces::groupWeight(options()));
    showWeight();
}

void frmDomanda1::valutaDomanda()
{
    QString piece = Answers::header({}, ui.lblRichiesta->text(), QStringLiteral(" "));
    // With no option checked, esito stays as it was and the piece is the header alone.
    if (QAbstractButton *answer = AnswerPieces::chosen(options())) {
        setEsito(esito() + AnswerPieces::mark(answer));
        piece += Answers::enclosed(answer->text()) + QStringLiteral(" - ");
    }
    appendPiece(piece);
}
