#include "windows/questions/questionwindows.h"

#include "core/answers.h"
#include "core/numbers.h"
#include "platform/messagebox.h"
#include "windows/designstyle.h"
#include "windows/questions/designbuilder.h"

#include <QAbstractButton>
#include <QCollator>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <optional>

namespace QuestionWindows {

QuestionForm &load(const Exercise::Model &model, const Exercise::Pack &pack, int index)
{
    const Exercise::Question &q = model.questions.at(index);
    for (Form *f : Forms::loaded())
        if (auto *w = qobject_cast<DesignedQuestion *>(f);
            w && w->objectName() == q.design.root.name)
            return *w;
    switch (q.kind) {
    case Exercise::Kind::Choice:
        return Forms::adopt(new ChoiceQuestion(q, pack));
    case Exercise::Kind::Grid:
        return Forms::adopt(new GridQuestion(q, pack));
    case Exercise::Kind::Picture:
        return Forms::adopt(new PictureQuestion(q, pack));
    case Exercise::Kind::Move:
        break;
    }
    return Forms::adopt(new MoveQuestion(q, pack));
}

} // namespace QuestionWindows

DesignedQuestion::DesignedQuestion(const Exercise::Question &question, const Exercise::Pack &pack)
    : m_question(question)
{
    DesignBuilder::build(this, question.design, pack);
    DesignStyle::apply(this);
}

void DesignedQuestion::PesoDomanda()
{
    setTag(QStringLiteral("0"));
    addToWeight(m_question.weight);
    showWeight();
}

ChoiceQuestion::ChoiceQuestion(const Exercise::Question &question, const Exercise::Pack &pack)
    : DesignedQuestion(question, pack)
{
    // The one kind whose window may be maximised, as question 1 always could.
    connectContract(true);
}

void ChoiceQuestion::valutaDomanda()
{
    QString piece = header();
    for (const Exercise::Option &o : question().groups.first().options)
        if (control<QAbstractButton>(o.name)->isChecked()) {
            setEsito(esito() + o.mark);
            piece += Answers::enclosed(o.caption) + QStringLiteral(" - ");
            break;
        }
    appendPiece(piece);
}

GridQuestion::GridQuestion(const Exercise::Question &question, const Exercise::Pack &pack)
    : DesignedQuestion(question, pack)
{
    connectContract(false);
    nameRows(rows());
}

QList<AnswerPieces::Row> GridQuestion::rows() const
{
    QList<AnswerPieces::Row> list;
    for (const Exercise::Group &g : question().groups) {
        AnswerPieces::Row row;
        row.label = g.label;
        for (const Exercise::Option &o : g.options)
            row.options.append(control<QAbstractButton>(o.name));
        list.append(row);
    }
    return list;
}

void GridQuestion::valutaDomanda()
{
    QString piece = header();
    const QList<AnswerPieces::Row> all = rows();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Exercise::Group &g = question().groups[i];
        for (qsizetype n = 0; n < g.options.size(); ++n)
            if (all[i].options[n]->isChecked()) {
                setEsito(esito() + g.options[n].mark);
                break;
            }
        piece += AnswerPieces::rowPiece(all[i], question().rowSeparator);
    }
    appendPiece(piece + QStringLiteral(" - "));
}

PictureQuestion::PictureQuestion(const Exercise::Question &question, const Exercise::Pack &pack)
    : DesignedQuestion(question, pack)
{
    const QList<QComboBox *> all = lists();
    for (qsizetype i = 0; i < all.size(); ++i) {
        QComboBox *list = all[i];
        // The key of each item travels with it: 1 for the right name.
        const QList<int> &data = question.groups[i].itemData;
        for (int item = 0; item < list->count(); ++item)
            list->setItemData(item, data.value(item), Qt::UserRole);
        list->model()->sort(0); // kept sorted; the data move with their items
        list->setCurrentIndex(-1);
        // On Linux a screen reader names a drop-down list by its label, not
        // by its accessible name: a label of the box's own, never shown.
        auto *name = new QLabel(list->accessibleName(), this);
        name->hide();
        name->setBuddy(list);
    }
    connectContract(false);
    control<QWidget>(QStringLiteral("cmdOK"))->setFocus();
}

QList<QComboBox *> PictureQuestion::lists() const
{
    QList<QComboBox *> list;
    for (const Exercise::Group &g : question().groups)
        list.append(control<QComboBox>(g.name));
    return list;
}

void PictureQuestion::valutaDomanda()
{
    QString piece = header();
    const QList<QComboBox *> all = lists();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i]->currentIndex() >= 0 && all[i]->currentData(Qt::UserRole).toInt() == 1)
            setEsito(esito() + question().groups[i].mark);
        piece += all[i]->currentText() + QLatin1Char(' ');
    }
    appendPiece(piece + QStringLiteral(" - "));
}

namespace {
// Only drags of this window's carrier may land on its lists.
const QString CarrierFormat = QStringLiteral("application/x-vuva-attributo");
// Where an item's key travels when the design keeps it out of the text.
constexpr int KeyRole = Qt::UserRole;

QString selectedText(const QListWidget *list)
{
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// Where a text goes in a list kept in alphabetical order. The order is the
// Italian one ("N°ABitanti" before "NomeC"), whatever the machine's locale.
// The design lists every item in that order, so an item's place there is
// its rank; only a text the design does not list needs a collator, whose
// rules and data (ICU's) would take 2.8 MB while the window shows.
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

// An item keeps its whole text, a digit key included, for the evaluation;
// what a screen reader reads is the name alone.
QListWidgetItem *readNameOnly(QListWidgetItem *item)
{
    item->setData(Qt::AccessibleTextRole, item->text().section(QLatin1Char('\t'), 0, 0));
    return item;
}

// "A, B o C".
QString listed(const QStringList &names)
{
    if (names.size() < 2)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" o ") +
           names.last();
}
} // namespace

MoveQuestion::MoveQuestion(const Exercise::Question &question, const Exercise::Pack &pack)
    : DesignedQuestion(question, pack)
{
    const QList<Exercise::Category> &categories = question.categories;
    for (const Exercise::Category &c : categories)
        m_lists.append(control<QListWidget>(c.name));
    while (m_reachable < categories.size() && categories[m_reachable].reachable)
        ++m_reachable;
    for (qsizetype k = 0; k < m_lists.size(); ++k) {
        QListWidget *list = m_lists[k];
        // The design says which lists are sorted; the window places their items itself.
        if (list->isSortingEnabled())
            for (int row = 0; row < list->count(); ++row)
                m_designOrder.append(list->item(row)->text());
        list->setSortingEnabled(false);
        list->setAcceptDrops(true);
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        for (int row = 0; row < list->count(); ++row)
            readNameOnly(list->item(row));
        if (k >= m_reachable)
            list->setFocusPolicy(Qt::NoFocus);
    }
    // The keys of the items kept apart from their texts, matched by text.
    for (qsizetype k = 0; k < m_lists.size(); ++k)
        if (categories[k].keyInData)
            for (int row = 0; row < m_lists[k]->count(); ++row)
                for (const Exercise::Item &item : categories[k].items)
                    if (item.text == m_lists[k]->item(row)->text())
                        m_lists[k]->item(row)->setData(KeyRole, item.key);
    // How to move without a mouse, told where a student looks for it: the
    // lists' tooltips and what a screen reader says of them.
    QStringList targets;
    for (int k = 1; k < m_reachable; ++k)
        targets.append(categories[k].title);
    const QString keys =
        (targets.size() > 1 ? QStringLiteral("Tasti da 1 a %1: ").arg(targets.size())
                            : QStringLiteral("Tasto 1: ")) +
        QStringLiteral("sposta l'attributo selezionato in %1; 0 o Backspace: di nuovo in %2. "
                       "Menu contestuale: Sposta in.")
            .arg(listed(targets), categories.first().title);
    for (qsizetype k = 0; k < m_lists.size(); ++k) {
        m_lists[k]->setAccessibleName(categories[k].title);
        m_lists[k]->setAccessibleDescription(keys);
        m_lists[k]->setToolTip(keys);
    }
    m_carrier = control<QLabel>(QStringLiteral("lblAttributo"));
    m_carrier->setAccessibleName(QStringLiteral("Attributo spostato"));
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        if (!button->property("help").toString().isEmpty()) {
            m_help = button;
            connect(button, &QAbstractButton::clicked, this, &MoveQuestion::showHelp);
        }
    connectContract(false);
    control<QWidget>(QStringLiteral("cmdOK"))->setFocus();
}

int MoveQuestion::keyOf(const QListWidgetItem *item) const
{
    const QVariant key = item->data(KeyRole);
    if (key.isValid())
        return key.toInt();
    // The key is the digit the item's text ends with.
    QString text = item->text();
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return int(Numbers::leadingNumber(text.right(1)));
}

void MoveQuestion::valutaDomanda()
{
    QString piece = header();
    setEsito(0);
    for (qsizetype k = 0; k < m_lists.size(); ++k) {
        for (int row = 0; row < m_lists[k]->count(); ++row)
            if (keyOf(m_lists[k]->item(row)) == k)
                setEsito(esito() + 1);
        piece += selectedText(m_lists[k]) + QLatin1Char(' ');
    }
    appendPiece(piece + QStringLiteral(" - "));
}

bool MoveQuestion::Lstentita_MouseDown(int k)
{
    QListWidget *list = m_lists.value(k);
    if (m_carrying || !list || list->selectedItems().isEmpty())
        return false;
    QListWidgetItem *item = list->selectedItems().first();
    m_carrier->setText(item->text());
    m_carrier->setProperty("Tag", QString::number(k));
    m_carrier->setProperty("itemKey", item->data(KeyRole));
    delete list->takeItem(list->row(item));
    // The list would select the next item in its place; the student chose none.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    m_carrying = true;
    return true;
}

void MoveQuestion::Lstentita_DragDrop(int j)
{
    dropInto(j);
}

QListWidgetItem *MoveQuestion::dropInto(int j)
{
    QListWidget *list = m_lists.value(j);
    if (!m_carrying || !list)
        return nullptr;
    m_carrying = false;
    const QString text = m_carrier->text();
    QListWidgetItem *item = readNameOnly(new QListWidgetItem(text));
    const QVariant key = m_carrier->property("itemKey");
    if (key.isValid())
        item->setData(KeyRole, key);
    const bool sorted = question().categories[j].sorted;
    list->insertItem(sorted ? alphabeticalRow(list, text, m_designOrder) : list->count(), item);
    return item;
}

bool MoveQuestion::moveSelected(int from, int to)
{
    if (from < 0 || from >= m_reachable || to < 0 || to >= m_reachable ||
        !Lstentita_MouseDown(from))
        return false;
    QListWidgetItem *item = dropInto(to);
    QListWidget *list = m_lists[to];
    list->setCurrentItem(item);
    list->scrollToItem(item);
    list->setFocus(Qt::OtherFocusReason);
    return true;
}

int MoveQuestion::listOfKey(const QKeyEvent &key) const
{
    if (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return -1;
    if (key.key() == Qt::Key_Backspace)
        return 0;
    if (key.key() >= Qt::Key_0 && key.key() < Qt::Key_0 + m_reachable)
        return key.key() - Qt::Key_0;
    return -1;
}

void MoveQuestion::showMoveMenu(int k, QPoint at)
{
    if (m_lists[k]->selectedItems().isEmpty())
        return;
    QMenu menu(this);
    QMenu *into = menu.addMenu(QStringLiteral("&Sposta in"));
    for (int to = 0; to < m_reachable; ++to) {
        QAction *action = into->addAction(m_lists[to]->accessibleName());
        action->setShortcut(QKeySequence(Qt::Key_0 + to));
        connect(action, &QAction::triggered, this, [this, k, to] { moveSelected(k, to); });
    }
    menu.exec(at);
}

void MoveQuestion::Form_DragDrop()
{
    if (!m_carrying)
        return;
    Lstentita_DragDrop(m_carrier->property("Tag").toString().toInt());
    MessageBox::show(QStringLiteral("SPOSTA il PUNTATORE DEL MOUSE su UN ELENCO "));
}

void MoveQuestion::showHelp()
{
    MessageBox::show(m_help->property("help").toString(), MessageBox::Buttons::Ok,
                     MessageBox::Icon::None, m_help->property("helpTitle").toString());
}

bool MoveQuestion::eventFilter(QObject *watched, QEvent *event)
{
    int k = 0;
    while (k < m_lists.size() && m_lists[k]->viewport() != watched && m_lists[k] != watched)
        ++k;
    if (k == m_lists.size())
        return QuestionForm::eventFilter(watched, event);
    QListWidget *list = m_lists[k];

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

void MoveQuestion::dragCarrier(QWidget *from)
{
    const QString text = m_carrier->text();
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(CarrierFormat, text.toUtf8());

    // The feedback is the carrier label: the item's name in a box of its size.
    QPixmap picture(m_carrier->size());
    picture.fill(QColor(255, 255, 225));
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    p.setFont(m_carrier->font());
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
