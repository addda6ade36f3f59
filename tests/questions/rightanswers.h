#pragma once

#include "tests/questions/questiontest.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/teacher/answerstrings.h"
#include "windows/questions/questionwindows.h"

#include <QListWidget>

// The five question windows answered rightly, as a student who knows the
// exercise answers them: questions 2 and 4 are confirmed by their close box.
namespace RightAnswers {

inline void clickAll(QWidget *w, const QStringList &names)
{
    for (const QString &name : names)
        Gui::click(w->findChild<QWidget *>(name));
}

// Every attribute dragged from the source list into the list its digit names,
// through the functions the mouse events call.
inline void dragAllRight(QWidget *w)
{
    auto *window = qobject_cast<MoveQuestion *>(w);
    QVERIFY(window);
    QListWidget *source = window->lists()[0];
    while (source->count() > 0) {
        const QString text = source->item(0)->text();
        source->setCurrentRow(0);
        QVERIFY(window->Lstentita_MouseDown(0));
        window->Lstentita_DragDrop(text.right(1).toInt());
    }
}

inline void script(Gui::ModalScript &script)
{
    script.then([](QWidget *w) {
              clickAll(w, {"Option3_0", "cmdOK"});
          })
        .then([](QWidget *w) {
            clickAll(w, {"Option2_0", "Option1_1", "Option2_2", "Option3_3", "Option1_4",
                         "Option1_5", "Option1_6"});
            Gui::pressCloseBox(w);
        })
        .then([](QWidget *w) {
            clickAll(w, {"Option4_0", "Option4_1", "Option4_2", "cmdOK"});
        })
        .then([](QWidget *w) {
            const char *names[] = {"TIPO DI COLTURA", "TERRENO", "COMUNE", "PROPRIETARIO"};
            for (int i = 0; i < 4; ++i)
                QuestionTest::choose(
                    w->findChild<QComboBox *>(QStringLiteral("CmbElenco_%1").arg(i)),
                    QString::fromUtf8(names[i]));
            Gui::pressCloseBox(w);
        })
        .then([](QWidget *w) {
            dragAllRight(w);
            clickAll(w, {"cmdOK"});
        });
}

// The answers string those answers leave, whole.
inline const QString &Answers = AnswerStrings::AllRight;

} // namespace RightAnswers
