#pragma once

#include "exercise/model.h"
#include "windows/questions/questionform.h"

#include <QList>

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The question windows of a run, made from the exercise's model: each window
// is its design's widgets, with the behaviour of its kind.
namespace QuestionWindows {

// Question `index` of `model` (0 first), made and loaded the first time it is
// asked for, then the same window: it stays loaded for the score, as every
// question window does. `pack` holds the designs' pictures.
QuestionForm &load(const Exercise::Model &model, const Exercise::Pack &pack, int index);

} // namespace QuestionWindows

// What every window made from a question's design shares: its widgets and its question.
class DesignedQuestion : public QuestionForm
{
    Q_OBJECT
public:
    DesignedQuestion(const Exercise::Question &question, const Exercise::Pack &pack);

    void PesoDomanda() override;

    const Exercise::Question &question() const { return m_question; }

protected:
    // Adds each group's mark, as the model reads it, to lblESITO if chosen.
    QString header() const { return m_question.header; }

private:
    Exercise::Question m_question;
};

// One group of options.
class ChoiceQuestion : public DesignedQuestion
{
    Q_OBJECT
public:
    ChoiceQuestion(const Exercise::Question &question, const Exercise::Pack &pack);
    void valutaDomanda() override;
};

// Rows of options, one chosen in each.
class GridQuestion : public DesignedQuestion
{
    Q_OBJECT
public:
    GridQuestion(const Exercise::Question &question, const Exercise::Pack &pack);
    void valutaDomanda() override;

private:
    QList<AnswerPieces::Row> rows() const;
};

// Names chosen from drop-down lists that lie over a picture.
class PictureQuestion : public DesignedQuestion
{
    Q_OBJECT
public:
    PictureQuestion(const Exercise::Question &question, const Exercise::Pack &pack);
    void valutaDomanda() override;

private:
    QList<QComboBox *> lists() const;
};

// Items dragged from the first list into the lists of their categories.
class MoveQuestion : public DesignedQuestion
{
    Q_OBJECT
public:
    MoveQuestion(const Exercise::Question &question, const Exercise::Pack &pack);

    void valutaDomanda() override;

    // The drag, as plain steps the mouse events call. A press on list k picks
    // up its selected item into the carrier (true when there was one); the
    // drag ends either on list j or anywhere else, where the item goes back to
    // its list and the student is told to aim at a list. Neither end does
    // anything unless an item is being carried.
    bool Lstentita_MouseDown(int k);
    void Lstentita_DragDrop(int j);
    void Form_DragDrop();
    bool carrying() const { return m_carrying; }

    // The keyboard's way, by the same pick-up and drop: the selected item of
    // list `from` goes to list `to` (a shown list) and is then the selected
    // item there. False when there was nothing to move.
    bool moveSelected(int from, int to);
    // The list a key sends the selected item to: 1 to 9 the category lists
    // in their order, 0 and Backspace the first list; -1 for other keys.
    int listOfKey(const QKeyEvent &key) const;

    void showHelp();

    // The lists in index order.
    QList<QListWidget *> lists() const { return m_lists; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dragCarrier(QWidget *from);
    QListWidgetItem *dropInto(int j);
    void showMoveMenu(int k, QPoint at);
    int keyOf(const QListWidgetItem *item) const;

    QList<QListWidget *> m_lists;
    QLabel *m_carrier = nullptr;
    QAbstractButton *m_help = nullptr;
    int m_reachable = 0;       // the first lists a student can move into
    QStringList m_designOrder; // the sorted lists' items at load, in alphabetical order
    bool m_carrying = false;
};
