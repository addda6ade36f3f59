/*
 * Runs a private X server with a window manager and works the windows on it through command-line
 * tools. The constructor starts the server, learns its display number and only then starts
 * openbox; from there on, requests are short-lived child processes whose environment points at
 * that display. Windows are known by their numeric X ids, with 0 for none, and are found by title.
 * Mouse positions are given relative to a window's client area and turned into screen positions
 * just before use, while keys go to whichever window has the focus, so callers activate one first.
 */
#include "tests/e2e/xsession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

// A screen of "1366x768x24" gives a size of 1366 by 768; the depth goes to the server only. An
// early return leaves the display name empty and no window manager, so callers ask isUp() before
// anything else.
XSession::XSession(const QString &screen)
    : m_screenSize(screen.section(u'x', 0, 0).toInt(), screen.section(u'x', 1, 1).toInt())
{
    m_server = std::make_unique<QProcess>();
    // -displayfd: the server picks a free display and writes its number.
    m_server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                             QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server->waitForStarted(5000))
        return;
    QByteArray number;
    QElapsedTimer t;
    t.start();
    // The number may arrive in pieces; the newline marks its end, so the 1 of a 12 is not taken
    // for the whole.
    while (!number.contains('\n') && t.elapsed() < 10000) {
        m_server->waitForReadyRead(200);
        number += m_server->readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return;
    m_display = u':' + QString::fromLatin1(number.trimmed());

    m_windowManager = std::make_unique<QProcess>();
    // environment() reads m_display, which therefore has to be set by now.
    m_windowManager->setProcessEnvironment(environment());
    m_windowManager->start(QStringLiteral("openbox"), {});
    m_windowManager->waitForStarted(5000);
    // openbox is ready once it has set its supporting-window property.
    for (int i = 0; i < 100; ++i) {
        // Until the property exists xprop answers without the words "window id". After 100 tries
        // the constructor goes on regardless.
        if (run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id")))
            break;
        QThread::msleep(50);
    }
}

XSession::~XSession()
{
    // The window manager goes first, being a client of the server. Either pointer may be null when
    // the constructor returned early.
    for (auto *p : {m_windowManager.get(), m_server.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // Either variable could send a Qt program to another platform plugin or to the user's Wayland
    // session instead of this display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

QString XSession::run(const QString &program, const QStringList &args, int timeoutMs) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    // A program that cannot start, or is killed at the timeout, is not reported as such: the
    // caller gets the output read so far, possibly empty.
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<qulonglong> XSession::windows(const QString &title) const
{
    QList<qulonglong> found;
    // xdotool takes the title as a regular expression that may match any part of a name, so an
    // exact title needs ^ and $. No match gives an empty list.
    const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), title})
                                .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &id : ids)
        found.append(id.toULongLong());
    return found;
}

qulonglong XSession::waitForWindow(const QString &title, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    // Looks at least once, even with a timeout of 0. Of several matches the last one listed is
    // returned.
    do {
        const QList<qulonglong> ids = windows(title);
        if (!ids.isEmpty())
            return ids.last();
        QThread::msleep(50);
    } while (t.elapsed() < timeoutMs);
    return 0;
}

bool XSession::waitUntilGone(qulonglong window, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    do {
        const QString state =
            run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
        // Hidden and destroyed windows both count as gone: for a destroyed one xwininfo complains
        // on standard error, which run() does not return, and the text is empty.
        if (!state.contains(QStringLiteral("IsViewable")))
            return true;
        QThread::msleep(50);
    } while (t.elapsed() < timeoutMs);
    return false;
}

QRect XSession::clientArea(qulonglong window) const
{
    const QString info =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    // Reads the number after a label, such as 640 from "Width: 640". A label that is not found
    // gives 0, so a vanished window yields an empty rectangle.
    auto field = [&](const char *name) {
        const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

void XSession::click(qulonglong window, int x, int y) const
{
    const QRect area = clientArea(window);
    // With the client area at 100,80 a click at 20,10 lands on 120,90. The short sleep lets the
    // pointer's arrival be handled before the press. Whatever lies on top at that point receives
    // it.
    xdotool({QStringLiteral("mousemove"), QString::number(area.x() + x),
             QString::number(area.y() + y), QStringLiteral("sleep"), QStringLiteral("0.05"),
             QStringLiteral("click"), QStringLiteral("1")});
}

void XSession::doubleClick(qulonglong window, int x, int y) const
{
    const QRect area = clientArea(window);
    xdotool({QStringLiteral("mousemove"), QString::number(area.x() + x),
             QString::number(area.y() + y), QStringLiteral("sleep"), QStringLiteral("0.05"),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

void XSession::drag(qulonglong window, QPoint from, QPoint to) const
{
    // Read once for the whole drag, so the window must not move meanwhile.
    const QRect area = clientArea(window);
    const QPoint a = area.topLeft() + from;
    const QPoint b = area.topLeft() + to;
    QStringList args{
        QStringLiteral("mousemove"), QString::number(a.x()),  QString::number(a.y()),
        QStringLiteral("sleep"),     QStringLiteral("0.1"),   QStringLiteral("mousedown"),
        QStringLiteral("1"),         QStringLiteral("sleep"), QStringLiteral("0.2")};
    // Several steps, so the drag follows the pointer as a hand moves it.
    for (int i = 1; i <= 8; ++i) {
        // Multiplying before dividing makes step 8 land exactly on `b`; over 100 pixels the first
        // step is 12.5, rounded to 13.
        const QPoint p = a + (b - a) * i / 8;
        args << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y())
             << QStringLiteral("sleep") << QStringLiteral("0.05");
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    // One call carries the press, the moves and the release, with 0.9 seconds of pauses in all.
    xdotool(args);
}

void XSession::key(const QString &keys) const
{
    // Spaces separate the strokes: "Home space 3" is three keys, "ctrl+a" is one. Empty parts are
    // dropped, so a leading space does no harm.
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
            keys.split(u' ', Qt::SkipEmptyParts));
}

void XSession::type(const QString &text) const
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void XSession::activate(qulonglong window) const
{
    // With --sync the call waits for the window to become active, so keys sent next do not reach
    // the previous one. It relies on the window manager.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

QString XSession::title(qulonglong window) const
{
    return xdotool({QStringLiteral("getwindowname"), QString::number(window)}).trimmed();
}

void XSession::closeBox(qulonglong window) const
{
    // Asks for a close as the close box does, so the program may still refuse; use waitUntilGone()
    // to see the result.
    run(QStringLiteral("wmctrl"),
        {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(window)});
}

bool XSession::chooseFile(const QString &title, const QString &path) const
{
    const qulonglong dialog = waitForWindow(title);
    if (!dialog)
        return false;
    activate(dialog);
    // Selects the text already in the field, so the typed path replaces it.
    key(QStringLiteral("ctrl+a"));
    type(path);
    key(QStringLiteral("Return"));
    return waitUntilGone(dialog);
}

QRect XSession::frame(qulonglong window) const
{
    const QRect area = clientArea(window);
    const QStringList extents =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")})
            .section(u'=', 1)
            .split(u',', Qt::SkipEmptyParts);
    // Without the property there is no "=" in the answer and the list is empty: the window counts
    // as having no frame.
    if (extents.size() != 4)
        return area;
    const int left = extents[0].trimmed().toInt(), right = extents[1].trimmed().toInt(),
              top = extents[2].trimmed().toInt(), bottom = extents[3].trimmed().toInt();
    // The property's order is left, right, top, bottom. Extents 1, 1, 20, 5 around 640x480 at
    // 101,120 give 642x505 at 100,100.
    return area.adjusted(-left, -top, right, bottom);
}

bool XSession::screenshot(const QString &file, qulonglong window) const
{
    QStringList args{QStringLiteral("-window"), QStringLiteral("root")};
    // The root window is captured and cropped, so the frame is in the picture, and so is anything
    // lying over the window. With 0 the whole screen is kept.
    if (window) {
        const QRect outer = frame(window);
        args << QStringLiteral("-crop")
             << QStringLiteral("%1x%2+%3+%4")
                    .arg(outer.width())
                    .arg(outer.height())
                    .arg(outer.x())
                    .arg(outer.y())
             << QStringLiteral("+repage");
    }
    // An old picture would make the check below succeed even if import wrote nothing.
    QFile::remove(file);
    run(QStringLiteral("import"), args << file);
    return QFile::exists(file);
}
