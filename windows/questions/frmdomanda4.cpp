#include "windows/questions/frmdomanda4.h"

#include "windows/designstyle.h"

#include <QComboBox>
#include <QLabel>

namespace {
// The answer key of a list travels in its design as "ItemData", one number
// per item in item order (1 for the right name); it becomes each item's datum.
void loadItemData(QComboBox *list)
{
    const QStringList data = list->property("ItemData").toString().split(QLatin1Char(','));
    for (int i = 0; i < list->count(); ++i)
        list->setItemData(i, data.value(i).trimmed().toInt(), Qt::UserRole);
    list->model()->sort(0); // kept sorted; the data move with their items
    list->setCurrentIndex(-1);
}
} // namespace

frmDomanda4::frmDomanda4()
{
    ui.setupUi(this);
    DesignStyle::apply(this);
    ui.Picture1->setTiles(QStringLiteral(":/assets/domanda4.tiles"));
    for (QComboBox *list : lists()) {
        loadItemData(list);
        // On Linux a screen reader names a drop-down list by its label, not
        // by its accessible name: a label of the box's own, never shown.
        auto *name = new QLabel(list->accessibleName(), this);
        name->hide();
        name->setBuddy(list);
    }
    connectContract(false);
    ui.cmdOK->setFocus();
}

QList<QComboBox *> frmDomanda4::lists() const
{
    return {ui.CmbElenco_0, ui.CmbElenco_1, ui.CmbElenco_2, ui.CmbElenco_3};
}

void frmDomanda4::PesoDomanda()
{
    setTag(QStringLiteral("0"));
    for (const QComboBox *list : lists())
        addToWeight(AnswerPieces::mark(list));
    showWeight();
}

void frmDomanda4::valutaDomanda()
{
    QString piece = Answers::header(QStringLiteral("4."), ui.lblRichiesta->text(),
                                    QStringLiteral(" ") + Answers::Section);
    for (const QComboBox *list : lists()) {
        if (list->currentIndex() >= 0 && list->currentData(Qt::UserRole).toInt() == 1)
            setEsito(esito() + AnswerPieces::mark(list));
        piece += list->currentText() + QLatin1Char(' ');
    }
    appendPiece(piece + QStringLiteral(" - "));
}
