#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// A real X display of the test's own (Xvfb with openbox), and a person at it:
// every input is a real X event sent with xdotool.
class XSession
{
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit XSession(const QString &screen = QStringLiteral("1280x1024x24"));
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool isUp() const { return !m_display.isEmpty(); }
    QSize screenSize() const { return m_screenSize; }
    QString display() const { return m_display; }
    QProcessEnvironment environment() const;

    // The first visible window whose title matches `title` (a regular
    // expression), waiting up to `timeoutMs` for it; 0 when none came.
    qulonglong waitForWindow(const QString &title, int timeoutMs = 15000) const;
    bool waitUntilGone(qulonglong window, int timeoutMs = 15000) const;
    // The client area of a window, in screen pixels.
    QRect clientArea(qulonglong window) const;
    // The window with the frame the window manager drew around it.
    QRect frame(qulonglong window) const;

    void click(qulonglong window, int x, int y) const; // client coordinates
    void doubleClick(qulonglong window, int x, int y) const;
    void drag(qulonglong window, QPoint from, QPoint to) const;
    void key(const QString &keys) const;    // xdotool key names: "Return", "Escape"
    void type(const QString &text) const;   // typed character by character
    void activate(qulonglong window) const; // raised and given the keyboard focus
    QString title(qulonglong window) const;
    // Every visible window whose title matches `title`.
    QList<qulonglong> windows(const QString &title) const;
    void closeBox(qulonglong window) const; // the window manager's close
    // A file dialog titled `title` (a regular expression) answered as a person
    // does: its name field emptied, `path` typed, Return; true once it is gone.
    bool chooseFile(const QString &title, const QString &path) const;
    bool screenshot(const QString &file, qulonglong window = 0) const;

    // Runs an X client with this display, as xdotool does.
    QString run(const QString &program, const QStringList &args, int timeoutMs = 15000) const;

private:
    QString xdotool(const QStringList &args) const { return run(QStringLiteral("xdotool"), args); }

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_display;
    QSize m_screenSize;
};
