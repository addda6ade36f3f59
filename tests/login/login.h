#pragma once

#include "tests/support/gui.h"

#include <QAbstractButton>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

// The login as a student goes through it.
namespace Login {

// Chooses an entry of a drop-down list: a click opens the list, a click on the
// entry chooses it.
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

// Steps of a whole run's script for the login window: the name and the
// computer chosen, OK, and "Sì" on the confirmation.
inline void signIn(Gui::ModalScript &script, const QString &name = QStringLiteral("ospite"),
                   const QString &computer = QStringLiteral("1"))
{
    script.then([name, computer](QWidget *login) {
        QCOMPARE(login->objectName(), "frmAbout");
        QVERIFY(choose(login->findChild<QComboBox *>(QStringLiteral("CmbNomeALunno")), name));
        QVERIFY(choose(login->findChild<QComboBox *>(QStringLiteral("cmbComputer")), computer));
        Gui::click(login->findChild<QWidget *>(QStringLiteral("cmdOK")));
    });
    script.then([](QWidget *box) { Gui::click(Gui::button(box, QStringLiteral("Sì"))); });
}

} // namespace Login
