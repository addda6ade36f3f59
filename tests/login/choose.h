#pragma once

#include "tests/support/gui.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

// Choosing an entry of a drop-down list as a student does: a click opens the
// list, a click on the entry chooses it.
namespace Login {

inline bool choose(QComboBox *list, const QString &text)
{
    const int row = list->findText(text, Qt::MatchExactly);
    if (row < 0)
        return false;
    Gui::click(list);
    QAbstractItemView *view = list->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }, 2000))
        return false;
    const QModelIndex index = view->model()->index(row, list->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    // The pointer passes over the entry on its way, which marks it.
    const QPoint at = view->visualRect(index).center();
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return QTest::qWaitFor([&] { return !view->isVisible(); }, 2000) && list->currentIndex() == row;
}

} // namespace Login
