#pragma once

#include "windows/questions/questionform.h"

#include "ui_frmdomanda5.h"

class QKeyEvent;
class QListWidget;
class QListWidgetItem;

// Question 5: the thirteen attributes dragged from "Attributi" into the lists
// of their entities. Each item ends with the number of the list where it
// belongs; that digit is the answer key.
class frmDomanda5 : public QuestionForm
{
    Q_OBJECT
public:
    frmDomanda5();

    void PesoDomanda() override;
    void valutaDomanda() override;

    // The drag, as plain steps the mouse events call. A press on list k picks
    // up its selected item into lblAttributo (true when there was one); the
    // drag ends either on list j or anywhere else, where the item goes back to
    // its list and the student is told to aim at a list. Neither end does
    // anything unless an item is being carried.
    bool Lstentita_MouseDown(int k);
    void Lstentita_DragDrop(int j);
    void Form_DragDrop();
    bool carrying() const { return m_carrying; }

    // The keyboard's way, by the same pick-up and drop: the selected item of
    // list `from` goes to list `to` (0 to 4, never the hidden list) and is
    // then the selected item there. False when there was nothing to move.
    bool moveSelected(int from, int to);
    // The list a key sends the selected item to: 1 to 4 the entity lists in
    // their order on screen, 0 and Backspace "Attributi"; -1 for other keys.
    static int listOfKey(const QKeyEvent &key);

    void Command1_Click();

    // Lstentita_0 .. Lstentita_5, in index order.
    QList<QListWidget *> lists() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dragCarrier(QWidget *from);
    QListWidgetItem *dropInto(int j);
    // "Sposta in" with the five lists, for the selected item of list k.
    void showMoveMenu(int k, QPoint at);

    Ui::frmDomanda5 ui;
    QList<bool> m_keptSorted;  // per list, in index order
    QStringList m_designOrder; // the sorted lists' items at load, in alphabetical order
    bool m_carrying = false;
};
