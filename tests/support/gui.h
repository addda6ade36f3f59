#pragma once

#include "platform/messagebox.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAbstractButton;

// Driving real windows as a person would.
namespace Gui {

// Forgets everything of an earlier run: the loaded windows, the shared state,
// the message-box answers and the test clock.
void freshRun();

// The close box of a window's frame, as the window system sends it.
void pressCloseBox(QWidget *window);

// Clicks a control at its centre with the left button.
void click(QWidget *control);
void doubleClick(QWidget *control);

// The push button of a window (a message box, say) whose text is `text`.
QAbstractButton *button(QWidget *window, const QString &text);

// The text of a message box.
QString boxText(QWidget *box);

// Steps to take on modal windows as they appear, one step a window: each step
// runs on the next active modal window once the window of the step before has
// gone. Schedule it before the blocking call, check finished() after it.
class ModalScript
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalScript(int stepTimeoutMs = 15000);
    ~ModalScript();

    ModalScript &then(Step step);
    // Presses OK on the next `windows` windows, answering nothing.
    ModalScript &confirm(int windows);
    bool finished() const { return m_next == m_steps.size() && !m_timedOut; }

private:
    void poll();

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_pending;
    QTimer m_timer;
    int m_idleMs = 0;
    int m_timeoutMs;
    bool m_timedOut = false;
};

// In a child (child.h): every message box is answered from `answers` in turn
// and printed to stdout as "BOX <title>|<text>" (line breaks as \n), so the
// parent sees what was shown even when the program ends at once.
void answerBoxes(const QList<MessageBox::Answer> &answers);

} // namespace Gui
