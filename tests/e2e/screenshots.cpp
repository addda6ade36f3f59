// Pictures of every window of a real run, for the README: the built program
// on a display of its own, worked with real clicks, keys and drags.
#include "register/make.h"
#include "tests/e2e/student.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {
bool fail(const char *what)
{
    std::fprintf(stderr, "screenshots: %s\n", what);
    return false;
}

bool run(const XSession &x, const QString &out)
{
    QTemporaryDir folder;
    const Computer computer(folder.path());
    if (!RegistroNuovo::create(computer.primaryFile(), true).isEmpty())
        return fail("the register could not be made");
    Running program(x, computer);
    if (!program.started())
        return fail("the program did not start");
    auto shot = [&](const char *name, qulonglong window) {
        QThread::msleep(400); // the last click painted
        const QString file = out + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
        if (x.screenshot(file, window))
            std::printf("%s\n", qPrintable(file));
    };

    const qulonglong login = x.waitForWindow(Student::LoginTitle, 30000);
    if (!login)
        return fail("no login");
    x.activate(login);
    Student::choose(x, login, {128 + 88, 256 + 12}, QStringLiteral("Bianchi"));
    Student::choose(x, login, {192 + 48, 328 + 10}, QStringLiteral("7"));
    shot("login", login);
    x.click(login, 80 + 42, 368 + 11);
    const qulonglong box = x.waitForWindow(QStringLiteral("^Controllo Nome e Numero computer$"));
    if (!box)
        return fail("no confirmation");
    shot("login-conferma", box);
    x.activate(box);
    x.key(QStringLiteral("Return"));

    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x.waitForWindow(Student::questionTitle(n));
        if (!q)
            return fail("a question did not come");
        if (n == 1) {
            shot("panel-test", x.waitForWindow(Student::ProgramTitle));
            // The teacher's double-click on the spot at the top edge.
            x.doubleClick(q, 392 + 16, 12);
            const qulonglong notice = x.waitForWindow(QStringLiteral("^ATTENTO"));
            if (!notice)
                return fail("no penalty notice");
            shot("penalita", notice);
            x.waitUntilGone(notice);
        }
        const QString name = QStringLiteral("domanda%1").arg(n);
        // Question 5 before any drag, so that the attributes show in their list.
        if (n == 5)
            shot(qPrintable(name), q);
        Student::fillRight(x, n, q);
        if (n != 5)
            shot(qPrintable(name), q);
        if (!Student::confirm(x, n, q))
            return fail("a question did not go");
    }
    const qulonglong panel = x.waitForWindow(Student::ProgramTitle);
    QThread::msleep(17000); // the count-up to the score
    shot("panel-result", panel);
    Student::closeAway(x, panel);
    return program.exitStatus() == 0 || fail("the program did not end cleanly");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString out =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots"))
            .absolutePath();
    QDir().mkpath(out);
    XSession x;
    if (!x.isUp())
        return fail("Xvfb did not start"), 1;
    return run(x, out) ? 0 : 1;
}
