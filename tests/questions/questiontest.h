#pragma once

#include "app/module1.h"
#include "platform/faces.h"
#include "platform/form.h"
#include "tests/login/login.h"
#include "tests/support/gui.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QTest>

// What every question window must show at load, checked the same way for each.
namespace QuestionTest {

inline QLabel *label(const Form &w, const QString &name)
{
    return w.control<QLabel>(name);
}

// Rectangle in pixels of a design given in twips.
inline QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

struct Contract
{
    QString name;
    QString caption;
    QSize client; // twips
    QString weight;
    QRect penaltySpot; // twips
    QString penaltyFace;
};

inline void checkContract(const Form &w, const Contract &c)
{
    QCOMPARE(w.objectName(), c.name);
    QCOMPARE(w.windowTitle(), c.caption);
    QCOMPARE(w.size(), QSize(c.client.width() / 15, c.client.height() / 15));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w.tag(), c.weight);
    QCOMPARE(label(w, "lblPeso")->text(), "Peso domanda = " + c.weight);
    QCOMPARE(label(w, "lblESITO")->text(), "0");
    QVERIFY(label(w, "lblESITO")->isHidden());
    QLabel *spot = label(w, "lblPenalita");
    QCOMPARE(spot->text(), "     ");
    QCOMPARE(spot->geometry(), twips(c.penaltySpot.x(), c.penaltySpot.y(), c.penaltySpot.width(),
                                     c.penaltySpot.height()));
    // The designed face, or the installed one that shows it once loaded.
    QCOMPARE(Faces::shown(spot->font().family()), Faces::shown(c.penaltyFace));
    QCOMPARE(spot->font().pointSizeF(), 7.5);
    QVERIFY(spot->font().bold());
    QCOMPARE(spot->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// A grid question answered by clicking the named options in turn, then OK:
// the window is hidden with its weight, its points and its piece as expected.
inline void answerGrid(Form &w, const QStringList &clicks, const QString &weight,
                       const QString &esito, const QString &piece)
{
    Module1::StringaSoluzione = QStringLiteral("before|");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const QString &option : clicks)
        Gui::click(w.control<QWidget>(option));
    Gui::click(w.control<QWidget>(QStringLiteral("cmdOK")));

    QVERIFY(w.isHidden());
    QCOMPARE(label(w, "lblESITO")->text(), esito);
    QCOMPARE(w.tag(), weight);
    QCOMPARE(Module1::StringaSoluzione, "before|" + piece);
}

// The next control that the Tab key reaches after `w`.
inline QWidget *nextTabStop(const QWidget *w)
{
    QWidget *next = w->nextInFocusChain();
    while (next != w->window() && (!(next->focusPolicy() & Qt::TabFocus) || next->isHidden()))
        next = next->nextInFocusChain();
    return next;
}

// Opens a drop-down list with a click and clicks the item `text` in it.
inline void choose(QComboBox *list, const QString &text)
{
    QVERIFY(Login::choose(list, text));
    QCOMPARE(list->currentText(), text);
}

} // namespace QuestionTest
