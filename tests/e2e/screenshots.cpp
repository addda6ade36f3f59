// Pictures of every window of a real run, for the README: the built program
// on a display of its own, worked with real clicks, keys and drags. With
// --placement, the whole screen at each question on the classroom's screens
// and scale factors instead.
#include "register/make.h"
#include "tests/e2e/keyboard.h"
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

// The sample exercise's questions, test 313 of the demo register run by a
// link of that name, as biblioteca-domandaN.png.
bool library(const XSession &x, const QString &out)
{
    QTemporaryDir folder;
    const Computer computer(folder.path());
    if (!RegistroNuovo::create(computer.primaryFile(), true).isEmpty())
        return fail("the register could not be made");
    const QString program = Student::openSample(computer);
    if (program.isEmpty())
        return fail("test 313 could not be opened");
    Running run(x, computer, {}, program);
    if (!run.started() || !Student::signIn(x, QStringLiteral("Bianchi"), QStringLiteral("7"),
                                           Student::SampleLoginTitle))
        return fail("no login");
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x.waitForWindow(Student::questionTitle(n));
        if (!q)
            return fail("a question did not come");
        const QString file = QStringLiteral("%1/biblioteca-domanda%2.png").arg(out).arg(n);
        if (n != 5)
            Student::fillRightLibrary(x, n, q);
        QThread::msleep(400);
        if (x.screenshot(file, q))
            std::printf("%s\n", qPrintable(file));
        if (n == 5)
            Student::fillRightLibrary(x, n, q);
        if (!Student::confirm(x, n, q))
            return fail("a question did not go");
    }
    Student::closeAway(x, x.waitForWindow(Student::ProgramTitle));
    return run.exitStatus() == 0 || fail("the program did not end cleanly");
}

// The whole screen at each question of a run by keys, on a screen of `size`
// at a scale factor: where the windows open, the countdown in sight.
bool placement(const QString &size, const QString &scale, const QString &out)
{
    XSession x(size + QStringLiteral("x24"));
    if (!x.isUp())
        return fail("Xvfb did not start");
    QTemporaryDir folder;
    const Computer computer(folder.path());
    if (!RegistroNuovo::create(computer.primaryFile(), true).isEmpty())
        return fail("the register could not be made");
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    Running program(x, computer, env);
    if (!program.started() || !Keyboard::signIn(x, QStringLiteral("Bianchi"), QStringLiteral("7")))
        return fail("no login");
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x.waitForWindow(Student::questionTitle(n));
        if (!q)
            return fail("a question did not come");
        x.activate(q);
        if (n == 5)
            x.key(QStringLiteral("Tab Tab Tab Tab Tab Tab Tab")); // round to OK, into sight
        QThread::msleep(600);
        const QString file = QStringLiteral("%1/%2-x%3-domanda%4.png").arg(out, size, scale).arg(n);
        if (x.screenshot(file))
            std::printf("%s\n", qPrintable(file));
        x.key(QStringLiteral("alt+F4")); // the close box
        if (!x.waitUntilGone(q))
            return fail("a question did not go");
    }
    const qulonglong panel = x.waitForWindow(Student::ProgramTitle);
    QThread::msleep(1000);
    Student::closeAway(x, panel);
    return program.exitStatus() == 0 || fail("the program did not end cleanly");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool placements = args.removeAll(QStringLiteral("--placement")) > 0;
    const QString out =
        QDir(args.isEmpty() ? QStringLiteral("docs/screenshots") : args.first()).absolutePath();
    QDir().mkpath(out);
    if (placements) {
        const bool ok = placement(QStringLiteral("1920x1080"), QStringLiteral("2"), out) &&
                        placement(QStringLiteral("1280x1024"), QStringLiteral("1"), out) &&
                        placement(QStringLiteral("1366x768"), QStringLiteral("1"), out) &&
                        placement(QStringLiteral("1366x768"), QStringLiteral("1.25"), out);
        return ok ? 0 : 1;
    }
    XSession x;
    if (!x.isUp())
        return fail("Xvfb did not start"), 1;
    return run(x, out) && library(x, out) ? 0 : 1;
}
