#pragma once

#include <QList>
#include <QString>

#include <functional>

// The system message box as the program's users know it: a text, OK or Yes and
// No, an optional icon, and a title of its own or the program's title.
namespace MessageBox {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Exclamation, Stop };
enum class Answer { Ok, Yes, No };

struct Shown
{
    QString text;
    QString title;
    Buttons buttons;
    Icon icon;
};

// Shows the box modally and returns the button pressed. An empty title means
// the program's title. `preferred` is the button Enter presses on a Yes/No
// box: No where Yes cannot be undone.
Answer show(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
            const QString &title = {}, Answer preferred = Answer::Yes);

// Seams for tests. A preset answer is taken instead of showing the box; the
// observer sees every box, shown or answered in advance.
void presetAnswers(const QList<Answer> &answers);
void setObserver(std::function<void(const Shown &)> observer);
void reset();

} // namespace MessageBox
