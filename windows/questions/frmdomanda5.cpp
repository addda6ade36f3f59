#include "windows/questions/frmdomanda5.h"

#include "windows/designstyle.h"

#include "core/numbers.h"
#include "platform/messagebox.h"

#include <QCollator>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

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
// The design lists every attribute in that order, so an attribute's place
// there is its rank; only a text the design does not list needs a collator,
// whose rules and data (ICU's) would take 2.8 MB while the window shows.
int alphabeticalRow(const QListWidget *list, const QString &text, const QStringList &designOrder)
{
    std::optional<QCollator> italian;
    const auto before = [&](const QString &a, const QString &b) {
        const qsizetype ra = designOrder.indexOf(a), rb = designOrder.indexOf(b);
        if (ra >= 0 && rb >= 0)
            return ra < rb;
        if (!italian)
            italian.emplace(QLocale(QLocale::Italian, QLocale::Italy));
        return italian->compare(a, b) < 0;
    };
    int row = 0;
    while (row < list->count() && !before(text, list->item(row)->text()))
        ++row;
    return row;
}

QString withoutTrailingSpaces(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The lists a student can reach: "Attributi" and the four entities; the
// hidden list 5 takes no item.
constexpr int ReachableLists = 5;

// An item keeps its whole text, digit included, for the evaluation; what a
// screen reader reads is the attribute's name alone.
QListWidgetItem *readNameOnly(QListWidgetItem *item)
{
    item->setData(Qt::AccessibleTextRole, item->text().section(QLatin1Char('\t'), 0, 0));
    return item;
}
} // namespace

frmDomanda5::frmDomanda5()
{
    ui.setupUi(this);
    DesignStyle::apply(this);
    for (QListWidget *list : lists()) {
        // The design says which lists are sorted; the window places their items itself.
        m_keptSorted.append(list->isSortingEnabled());
        if (list->isSortingEnabled())
            for (int row = 0; row < list->count(); ++row)
                m_designOrder.append(list->item(row)->text());
        list->setSortingEnabled(false);
        list->setAcceptDrops(true);
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        for (int row = 0; row < list->count(); ++row)
            readNameOnly(list->item(row));
    }
    ui.Lstentita_5->setFocusPolicy(Qt::NoFocus);
    // How to move without a mouse, told where a student looks for it: the
    // lists' tooltips and what a screen reader says of them.
    const QString keys = QStringLiteral(
        "Tasti da 1 a 4: sposta l'attributo selezionato in PROPRIETARIO, TIPO DI COLTURA, "
        "TERRENO o COMUNE; 0 o Backspace: di nuovo in Attributi. Menu contestuale: Sposta in.");
    const QLabel *titles[] = {ui.lblentita_0, ui.lblentita_1, ui.lblentita_2,
                              ui.lblentita_3, ui.lblentita_5, ui.lblentita_4};
    for (int k = 0; k < lists().size(); ++k) {
        lists()[k]->setAccessibleName(titles[k]->text());
        lists()[k]->setAccessibleDescription(keys);
        lists()[k]->setToolTip(keys);
    }
    ui.lblAttributo->setAccessibleName(QStringLiteral("Attributo spostato"));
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
    dropInto(j);
}

QListWidgetItem *frmDomanda5::dropInto(int j)
{
    QListWidget *list = lists().value(j);
    if (!m_carrying || !list)
        return nullptr;
    m_carrying = false;
    const QString text = ui.lblAttributo->text();
    QListWidgetItem *item = readNameOnly(new QListWidgetItem(text));
    list->insertItem(
        m_keptSorted.value(j) ? alphabeticalRow(list, text, m_designOrder) : list->count(), item);
    return item;
}

bool frmDomanda5::moveSelected(int from, int to)
{
    if (from < 0 || from >= ReachableLists || to < 0 || to >= ReachableLists ||
        !Lstentita_MouseDown(from))
        return false;
    QListWidgetItem *item = dropInto(to);
    QListWidget *list = lists()[to];
    list->setCurrentItem(item);
    list->scrollToItem(item);
    list->setFocus(Qt::OtherFocusReason);
    return true;
}

int frmDomanda5::listOfKey(const QKeyEvent &key)
{
    if (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return -1;
    if (key.key() == Qt::Key_Backspace)
        return 0;
    if (key.key() >= Qt::Key_0 && key.key() < Qt::Key_0 + ReachableLists)
        return key.key() - Qt::Key_0;
    return -1;
}

void frmDomanda5::showMoveMenu(int k, QPoint at)
{
    const auto all = lists();
    if (all[k]->selectedItems().isEmpty())
        return;
    QMenu menu(this);
    QMenu *into = menu.addMenu(QStringLiteral("&Sposta in"));
    for (int to = 0; to < ReachableLists; ++to) {
        QAction *action = into->addAction(all[to]->accessibleName());
        action->setShortcut(QKeySequence(Qt::Key_0 + to));
        connect(action, &QAction::triggered, this, [this, k, to] { moveSelected(k, to); });
    }
    menu.exec(at);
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
    while (k < all.size() && all[k]->viewport() != watched && all[k] != watched)
        ++k;
    if (k == all.size())
        return QuestionForm::eventFilter(watched, event);
    QListWidget *list = all[k];

    if (watched == list) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
                QListWidgetItem *item = list->currentItem();
                const QRect at = item ? list->visualItemRect(item) : QRect();
                showMoveMenu(k, list->viewport()->mapToGlobal(at.center()));
                return true;
            }
            const int to = listOfKey(*key);
            if (to < 0)
                return false;
            // A digit moves; it never searches the list by its first letters.
            moveSelected(k, to);
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            const auto *menu = static_cast<QContextMenuEvent *>(event);
            QPoint at = menu->globalPos();
            if (menu->reason() == QContextMenuEvent::Keyboard && list->currentItem())
                at = list->viewport()->mapToGlobal(
                    list->visualItemRect(list->currentItem()).center());
            showMoveMenu(k, at);
            return true;
        }
        return false;
    }

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The item is picked up on the press itself, the left button first
        // selecting the item under the pointer; the list's own press handling
        // would only fight the drag. The right button selects and leaves the
        // item where it is, for the menu that follows.
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            if (QListWidgetItem *item = list->itemAt(press->position().toPoint()))
                list->setCurrentItem(item);
        list->setFocus(Qt::MouseFocusReason);
        if (press->button() != Qt::RightButton && Lstentita_MouseDown(k))
            dragCarrier(list);
        return true;
    }
    case QEvent::ContextMenu: {
        showMoveMenu(k, static_cast<QContextMenuEvent *>(event)->globalPos());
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
