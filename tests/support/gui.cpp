#include "tests/support/gui.h"

#include "app/module1.h"
#include "core/clock.h"
#include "platform/form.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <cstdio>

namespace Gui {

void freshRun()
{
    Forms::unloadAll();
    Module1::TempoMassimo = 0;
    Module1::OraInizio = {};
    Module1::PunteggioFinale = 0;
    Module1::StringaSoluzione.clear();
    Module1::StringaConnessione.clear();
    Module1::CodiceVerifica.clear();
    MessageBox::reset();
    Clock::reset();
}

void pressCloseBox(QWidget *window)
{
    // The window system's close request reaches the native window, which
    // hands it to the widget as a spontaneous close.
    QCloseEvent request;
    QCoreApplication::sendEvent(window->windowHandle(), &request);
}

void click(QWidget *control)
{
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

void doubleClick(QWidget *control)
{
    QTest::mouseDClick(control, Qt::LeftButton, {}, control->rect().center());
}

QAbstractButton *button(QWidget *window, const QString &text)
{
    const auto buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

QString boxText(QWidget *box)
{
    if (auto *mb = qobject_cast<QMessageBox *>(box))
        return mb->text();
    return {};
}

ModalScript::ModalScript(int stepTimeoutMs) : m_timeoutMs(stepTimeoutMs)
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

ModalScript::~ModalScript()
{
    m_timer.stop();
}

ModalScript &ModalScript::then(Step step)
{
    m_steps.append(std::move(step));
    return *this;
}

ModalScript &ModalScript::confirm(int windows)
{
    for (int i = 0; i < windows; ++i)
        then([](QWidget *w) { click(w->findChild<QWidget *>(QStringLiteral("cmdOK"))); });
    return *this;
}

void ModalScript::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    const bool fresh =
        modal && modal->isVisible() && (!m_last || !m_last->isVisible() || m_last != modal);
    if (m_next < m_steps.size() && fresh) {
        m_idleMs = 0;
        // Let the window finish showing (two polls) before it is used.
        if (m_pending != modal) {
            m_pending = modal;
            return;
        }
        m_pending = nullptr;
        m_last = modal;
        // The step runs outside this poll: a step that opens a further modal
        // window blocks, and Qt does not fire a timer again inside its own
        // handler, so the polls that take the next steps must go on.
        QTimer::singleShot(0, modal, [step = m_steps[m_next++], modal] { step(modal); });
        return;
    }
    m_idleMs += m_timer.interval();
    if (m_next < m_steps.size() && m_idleMs > m_timeoutMs) {
        // A step whose window never came: say so and unwind the run.
        m_timedOut = true;
        qWarning("ModalScript: step %lld found no modal window", static_cast<long long>(m_next));
        m_next = m_steps.size();
    }
    if (m_timedOut && modal)
        modal->hide();
}

void answerBoxes(const QList<MessageBox::Answer> &answers)
{
    MessageBox::presetAnswers(answers);
    MessageBox::setObserver([](const MessageBox::Shown &box) {
        QString text = box.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        std::printf("BOX %s|%s\n", box.title.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
    });
}

} // namespace Gui
