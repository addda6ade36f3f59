#include "platform/form.h"

#include "platform/faces.h"
#include "platform/pictures.h"

#include <QAccessibleWidget>
#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QPointer>
#include <QTimer>

#include <malloc.h>
#include <utility>
#include <vector>

namespace {
struct Entry
{
    std::optional<std::type_index> kind; // none for an adopted window
    Form *form;
};

// The windows stay loaded until the process ends, and so does their list: a
// list destroyed at exit would leave every window to the leak checker.
std::vector<Entry> &registry()
{
    static auto *r = new std::vector<Entry>;
    return *r;
}

// A window is read out as a window, a dialog or an alert, never as a filler.
QAccessibleInterface *formAccessible(const QString &, QObject *object)
{
    if (auto *form = qobject_cast<Form *>(object); form && form->isWindow())
        return new QAccessibleWidget(form, form->accessibleRole());
    return nullptr;
}
} // namespace

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window)
{
    static const bool installed = (QAccessible::installFactory(formAccessible), true);
    Q_UNUSED(installed);
}

QString Form::tag() const
{
    return property("Tag").toString();
}

void Form::setTag(const QString &tag)
{
    setProperty("Tag", tag);
}

void Form::showModal()
{
    QPointer<Form> self(this);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    connect(this, &Form::hidden, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (self && self->isHidden()) {
        self->setWindowModality(Qt::NonModal);
        // Before the next window comes, so that the two are never held at once.
        self->releaseNativeWindow();
    }
}

void Form::showModeless()
{
    show();
    raise();
    activateWindow();
}

void Form::setFixedDialogFrame()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
}

void Form::setOuterHeight(int twips)
{
    m_outerHeightTwips = twips;
    applyOuterHeight();
}

void Form::applyOuterHeight()
{
    if (m_outerHeightTwips <= 0)
        return;
    // The frame's size is known only once the window manager has framed the
    // window; before that the frame counts nothing and moveEvent corrects it.
    const int frame = isVisible() ? frameGeometry().height() - geometry().height() : 0;
    const int height = twipsToPixels(m_outerHeightTwips) - frame;
    // A fixed frame stays fixed at the new height: the run sizes it, not the user.
    if (minimumHeight() == maximumHeight())
        setFixedHeight(height);
    else
        resize(width(), height);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window is hidden by the window system, not by the program.
    if (!event->spontaneous() && isHidden()) {
        emit hidden();
        // After the hide has run its course, not inside it.
        QTimer::singleShot(0, this, &Form::releaseNativeWindow);
    }
}

namespace {
// QWidget::destroy() is protected; this reaches it for the popups too.
struct NativeWindow : QWidget
{
    static void release(QWidget *w) { (w->*&NativeWindow::destroy)(true, true); }
};
} // namespace

void Form::releaseNativeWindow()
{
    if (!isHidden() || !testAttribute(Qt::WA_WState_Created))
        return;
    // A hidden window's backing store is an image as large as the window, and
    // the style's cached pixmaps are drawn again cheaply when needed.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->isWindow() && w->isHidden() && w->testAttribute(Qt::WA_WState_Created))
            NativeWindow::release(w);
    NativeWindow::release(this);
    QPixmapCache::clear();
    malloc_trim(0); // and the heap given back to the system, not kept for later
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyOuterHeight();
}

void Form::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A window manager frames a window after it is mapped, moving the client
    // area inside the frame: only now is the frame's height known.
    if (m_outerHeightTwips > 0 && isVisible() &&
        frameGeometry().height() != twipsToPixels(m_outerHeightTwips))
        applyOuterHeight();
}

void Forms::prepare(Form *form)
{
    Faces::resolve(form);
    Pictures::apply(form);
}

QList<Form *> Forms::loaded()
{
    QList<Form *> forms;
    for (const Entry &e : registry())
        forms.append(e.form);
    return forms;
}

void Forms::unload(Form *form)
{
    auto &r = registry();
    std::erase_if(r, [form](const Entry &e) { return e.form == form; });
    form->hide();
    form->deleteLater();
}

void Forms::unloadAll()
{
    auto r = std::exchange(registry(), {});
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        delete it->form;
}

Form *Forms::find(std::type_index kind)
{
    for (const Entry &e : registry())
        if (e.kind == kind)
            return e.form;
    return nullptr;
}

void Forms::add(std::optional<std::type_index> kind, Form *form)
{
    registry().push_back({kind, form});
}
