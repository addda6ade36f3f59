#pragma once

#include "windows/questions/questionform.h"

#include "ui_frmdomanda5.h"

class QListWidget;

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

    void Command1_Click();

    // Lstentita_0 .. Lstentita_5, in index order.
    QList<QListWidget *> lists() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dragCarrier(QWidget *from);

    Ui::frmDomanda5 ui;
    QList<bool> m_keptSorted; // per list, in index order
    bool m_carrying = false;
};
