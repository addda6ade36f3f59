// The switch from one question window to the next: from OK pressed to the
// next window shown and to its first paint, in-process on the offscreen
// platform, over the four switches of several runs.
#include "app/module1.h"
#include "exercise/builtin.h"
#include "platform/form.h"
#include "platform/program.h"
#include "windows/questions/questionwindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
// Presses OK on every question window once it is shown, and times each
// switch from that press.
class Stopwatch : public QObject
{
public:
    std::vector<double> shown, painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !w->isWindow() || !w->objectName().startsWith(QLatin1String("frmDomanda")))
            return false;
        if (event->type() == QEvent::Show) {
            if (m_pressed.isValid())
                shown.push_back(m_pressed.nsecsElapsed() / 1e6);
            m_waitingForPaint = w;
        } else if (event->type() == QEvent::Paint && w == m_waitingForPaint) {
            if (m_pressed.isValid())
                painted.push_back(m_pressed.nsecsElapsed() / 1e6);
            m_waitingForPaint = nullptr;
            // The student sees the window, then presses its OK.
            QTimer::singleShot(0, w, [this, w] {
                m_pressed.start();
                QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("cmdOK")),
                                  Qt::LeftButton);
            });
        }
        return false;
    }

public:
    void newRun() { m_pressed.invalidate(); }

private:
    QElapsedTimer m_pressed;
    QWidget *m_waitingForPaint = nullptr;
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}
// The offscreen platform's notes (it cannot raise windows) would bury the table.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    Program::init(app);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    Stopwatch watch;
    app.installEventFilter(&watch);
    for (int i = 0; i < runs; ++i) {
        Forms::unloadAll();
        Module1::StringaSoluzione.clear();
        Module1::impostaTempo();
        watch.newRun();
        for (int q = 0; q < 5; ++q)
            QuestionWindows::load(Exercise::builtInModel(), Exercise::builtIn(), q).showModal();
    }
    Forms::unloadAll();
    std::printf("| from OK pressed (%zu switches, %d runs, %s) | median | p90 |\n|---|---|---|\n",
                watch.shown.size(), runs, qPrintable(QGuiApplication::platformName()));
    std::printf("| to the next window shown | %.2f ms | %.2f ms |\n", percentile(watch.shown, 0.5),
                percentile(watch.shown, 0.9));
    std::printf("| to its first paint | %.2f ms | %.2f ms |\n", percentile(watch.painted, 0.5),
                percentile(watch.painted, 0.9));
    return 0;
}
