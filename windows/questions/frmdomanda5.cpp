#include "windows/questions/frmdomanda5.h"

#include "core/numbers.h"
#include "platform/messagebox.h"

#include <QCollator>
#include <QDrag>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Only drags of this window's carrier may land on its lists.
const QString CarrierFormat = QStringLiteral("application/x-vuva-attributo");

QString selectedText(const QListWidget *list)
{
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// Where a text goes in a list kept in alphabetical order. The order is the
// Italian one ("N°ABitanti" before "NomeC"), whatever the machine's locale.
int alphabeticalRow(const QListWidget *list, const QString &text)
{
    const QCollator italian(QLocale(QLocale::Italian, QLocale::Italy));
    int row = 0;
    while (row < list->count() && italian.compare(list->item(row)->text(), text) <= 0)
        ++row;
    return row;
}

QString withoutTrailingSpaces(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}
} // namespace

frmDomanda5::frmDomanda5()
{
    ui.setupUi(this);
    for (QListWidget *list : lists()) {
        // The design says which lists are sorted; the window places their items itself.
        m_keptSorted.append(list->isSortingEnabled());
        list->setSortingEnabled(false);
        list->setAcceptDrops(true);
        list->viewport()->installEventFilter(this);
    }
    connect(ui.Command1, &QPushButton::clicked, this, &frmDomanda5::Command1_Click);
    connectContract(false);
    ui.cmdOK->setFocus();
}

QList<QListWidget *> frmDomanda5::lists() const
{
    return {ui.Lstentita_0, ui.Lstentita_1, ui.Lstentita_2,
            ui.Lstentita_3, ui.Lstentita_4, ui.Lstentita_5};
}

void frmDomanda5::PesoDomanda()
{
    setTag(QStringLiteral("0"));
    for (const QListWidget *list : lists())
        addToWeight(list->count());
    showWeight();
}

void frmDomanda5::valutaDomanda()
{
    QString piece =
        Answers::header(QStringLiteral("5."), ui.lblRichiesta->text(), QStringLiteral(" "));
    setEsito(0);
    const auto all = lists();
    for (int k = 0; k < all.size(); ++k) {
        for (int row = 0; row < all[k]->count(); ++row) {
            const QString text = withoutTrailingSpaces(all[k]->item(row)->text());
            if (Numbers::leadingNumber(text.right(1)) == k)
                setEsito(esito() + 1);
        }
        piece += selectedText(all[k]) + QLatin1Char(' ');
    }
    appendPiece(piece + QStringLiteral(" - "));
}

bool frmDomanda5::Lstentita_MouseDown(int k)
{
    QListWidget *list = lists().value(k);
    if (m_carrying || !list || list->selectedItems().isEmpty())
        return false;
    QListWidgetItem *item = list->selectedItems().first();
    ui.lblAttributo->setText(item->text());
    ui.lblAttributo->setProperty("Tag", QString::number(k));
    delete list->takeItem(list->row(item));
    // The list would select the next item in its place; the student chose none.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    m_carrying = true;
    return true;
}

void frmDomanda5::Lstentita_DragDrop(int j)
{
    QListWidget *list = lists().value(j);
    if (!m_carrying || !list)
        return;
    m_carrying = false;
    const QString text = ui.lblAttributo->text();
    list->insertItem(m_keptSorted.value(j) ? alphabeticalRow(list, text) : list->count(), text);
}

void frmDomanda5::Form_DragDrop()
{
    if (!m_carrying)
        return;
    const int from = int(Numbers::leadingNumber(ui.lblAttributo->property("Tag").toString()));
    Lstentita_DragDrop(from);
    MessageBox::show(QStringLiteral("SPOSTA il PUNTATORE DEL MOUSE su UN ELENCO "));
}

void frmDomanda5::Command1_Click()
{
    const QString lines[] = {
        QStringLiteral("NumerodiProvediTeoriaEffettuate si riferisce a quelle di un iscritto"),
        QStringLiteral("Cognome di un Iscritto"),
        QStringLiteral("Data effettuazione Prova"),
        QStringLiteral("OreGuida è il 'Numero di ore effettuate da ogni iscritto'"),
        QStringLiteral("T-P è 'esame di Teoria o Pratica"),
        QStringLiteral("Tipo è la 'sigla' di una patente, (A, B..)"),
        QStringLiteral("Numero è un valore progressivo per distinguere le 'prove' sostenute"),
    };
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    MessageBox::show(text, MessageBox::Buttons::Ok, MessageBox::Icon::None,
                     QStringLiteral("AIUTI e CONSIDERAZIONI sulle descrizioni dei dati"));
}

bool frmDomanda5::eventFilter(QObject *watched, QEvent *event)
{
    const auto all = lists();
    int k = 0;
    while (k < all.size() && all[k]->viewport() != watched)
        ++k;
    if (k == all.size())
        return QuestionForm::eventFilter(watched, event);
    QListWidget *list = all[k];

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The item is picked up on the press itself, the left button first
        // selecting the item under the pointer; the list's own press handling
        // would only fight the drag.
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            if (QListWidgetItem *item = list->itemAt(press->position().toPoint()))
                list->setCurrentItem(item);
        list->setFocus(Qt::MouseFocusReason);
        if (Lstentita_MouseDown(k))
            dragCarrier(list);
        return true;
    }
    case QEvent::MouseMove:
        return static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (m_carrying && drag->mimeData()->hasFormat(CarrierFormat))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData()->hasFormat(CarrierFormat))
            return true;
        Lstentita_DragDrop(k);
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QuestionForm::eventFilter(watched, event);
    }
}

void frmDomanda5::dragCarrier(QWidget *from)
{
    const QString text = ui.lblAttributo->text();
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(CarrierFormat, text.toUtf8());

    // The feedback is the carrier label: the attribute's name in a box of its size.
    QPixmap picture(ui.lblAttributo->size());
    picture.fill(QColor(255, 255, 225));
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    p.setFont(ui.lblAttributo->font());
    p.drawText(picture.rect().adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               text.section(QLatin1Char('\t'), 0, 0));
    p.end();

    auto *drag = new QDrag(from);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    drag->exec(Qt::MoveAction);
    // Whatever ended the drag off the lists (the window, another control,
    // outside the window, Escape), the item must not be lost.
    Form_DragDrop();
}
