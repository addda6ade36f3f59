// Pictures of the teacher's console for the README: the built console on a
// display of its own, on a register where most of the class has handed in.
//   e2e_console_screenshots FOLDER
#include "register/make.h"
#include "register/pendingqueue.h"
#include "tests/e2e/student.h"
#include "tests/e2e/teacherconsole.h"
#include "tests/teacher/answerstrings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {
// Returns false so that a caller can report and give up in one statement.
bool fail(const char *what)
{
    std::fprintf(stderr, "console screenshots: %s\n", what);
    return false;
}

// An answers string with the questions in `wrong` (1 to 4) answered wrongly.
QString answers(const QList<int> &wrong)
{
    // Each replacement looks for the exact text of a right answer, blanks included, and changes
    // nothing if it is not found, so these texts must follow AnswerStrings::AllRight. For example,
    // answers({3}) only turns the "N : M" of TERRENO-COMUNE into "1 : N".
    QString s = AnswerStrings::AllRight;
    if (wrong.contains(1))
        s.replace(QStringLiteral("§4§"), QStringLiteral("§3§"));
    if (wrong.contains(2))
        s.replace(QStringLiteral("Province  §Nè entità, né attributo§"),
                  QStringLiteral("Province  §Entità§"));
    if (wrong.contains(3))
        s.replace(QStringLiteral("TERRENO-COMUNE §N : M§"),
                  QStringLiteral("TERRENO-COMUNE §1 : N§"));
    if (wrong.contains(4))
        s.replace(QStringLiteral("§TIPO DI COLTURA TERRENO COMUNE PROPRIETARIO "),
                  QStringLiteral("§TERRENO TIPO DI COLTURA COMUNE PROPRIETARIO "));
    return s;
}

// Gives 14 students a result for test 312, dated today, and stops at the first insert that fails.
// The console's title is later awaited with this same 14, so a row added or removed here must be
// matched in run.
bool fillClass(const QString &file)
{
    struct Handed
    {
        int student;
        int score;
        QList<int> wrong;
    };
    // Scores are written as they stand here; nothing in this function works them out from the
    // wrong answers.
    const Handed handed[] = {
        {101, 100, {}},       {102, 77, {3}},          {103, 91, {2}}, {104, 66, {1, 3}},
        {106, 43, {2, 3, 4}}, {107, 100, {}},          {108, 80, {4}}, {109, 54, {1, 2, 3}},
        {111, 86, {3}},       {112, 71, {1, 4}},       {113, 97, {}},  {115, 60, {2, 3}},
        {117, 89, {2}},       {119, 31, {1, 2, 3, 4}},
    };
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The computer number falls between 1 and 14: student 101 leaves 3 when divided by 14 and gets
    // 4. The answers are filled in last, so that no later arg() can take a percent sign in them
    // for a place marker.
    for (const Handed &h : handed)
        if (!Student::exec(file, QStringLiteral("INSERT INTO Valutazioni (IdAlunno, IdVerifica, "
                                                "Data, Punteggio, NumComputer, Soluzione) VALUES "
                                                "(%1, 312, '%2', %3, '%4', '%5')")
                                     .arg(h.student)
                                     .arg(today)
                                     .arg(h.score)
                                     .arg(h.student % 14 + 1)
                                     .arg(answers(h.wrong))))
            return false;
    return true;
}

// Saves one window as a PNG named after the shot and prints its path. If the screenshot fails, no
// path is printed and the run goes on.
void shoot(const XSession &x, const QString &out, const char *name, qulonglong window)
{
    QThread::msleep(600); // the window painted
    const QString file = out + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
    if (x.screenshot(file, window))
        std::printf("%s\n", qPrintable(file));
}

// The first start on a computer without a register: Nuovo registro.
bool firstStart(const XSession &x, const QString &out)
{
    // Declared before the console, so the folder is removed only after the console object is gone.
    QTemporaryDir folder;
    const Computer computer(folder.path());
    // Only the folder is made, not the register file in it, which is what makes this a first
    // start.
    QDir().mkpath(QFileInfo(computer.primaryFile()).absolutePath());
    TeacherConsole console(x, computer);
    if (!console.started())
        return fail("the console did not start");
    const qulonglong window = x.waitForWindow(QStringLiteral("^Registro delle verifiche$"), 30000);
    if (!window)
        return fail("no console window");
    // The window is made active first so that the keys sent next reach it.
    x.activate(window);
    x.key(QStringLiteral("ctrl+n"));
    const qulonglong dialog = x.waitForWindow(QStringLiteral("^Nuovo registro$"));
    if (!dialog)
        return fail("no new register dialog");
    shoot(x, out, "console-nuovo", dialog);
    x.key(QStringLiteral("Escape"));
    return true;
}

// Two results a computer kept for the register, one already there.
void keepResults(const Computer &computer)
{
    // The queue is opened on the folder that holds the pending file, not on the file itself.
    // Students 105 and 110 are among those fillClass gives no result.
    Pending::Queue queue(QFileInfo(computer.pendingFile()).absolutePath());
    const QDate today = QDate::currentDate();
    queue.add(
        {105, 312, today, 74, QStringLiteral("9"), answers({3}), QStringLiteral("Fabbri Noemi")},
        {});
    queue.add(
        {110, 312, today, 88, QStringLiteral("9"), answers({2}), QStringLiteral("Moretti Luca")},
        {});
}

// Takes the pictures in one fixed tour of the console, each step starting from the page or window
// the one before left behind. It gives up at the first window that does not appear, so the
// pictures after that point are not taken.
bool run(const XSession &x, const QString &out)
{
    if (!firstStart(x, out))
        return false;
    QTemporaryDir folder;
    const Computer computer(folder.path());
    // An empty text from create means success; only then is the class filled in.
    if (!RegistroNuovo::create(computer.primaryFile(), true).isEmpty() ||
        !fillClass(computer.primaryFile()))
        return fail("the register could not be made");
    // Queued before the console starts, for the kept results dialog pictured further on.
    keepResults(computer);
    const QString csv = folder.filePath(QStringLiteral("classe5B.csv"));
    {
        // The inner block closes the file, and so writes it out in full, before the console is
        // asked to read it.
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        // Besides plain rows, the preview gets a surname without a name, a row with a third field
        // and a pupil listed twice.
        f.write("Cognome;Nome\r\nAmato;Elisa\r\nBarbieri;\r\nCaruso;Pietro;3\r\n"
                "Amato;Elisa\r\nDonati;Marco\r\n");
    }
    TeacherConsole console(x, computer, {QStringLiteral("--verifica"), QStringLiteral("312")});
    if (!console.started())
        return fail("the console did not start");
    auto shot = [&](const char *name, qulonglong window) { shoot(x, out, name, window); };
    const qulonglong window = x.waitForWindow(TeacherConsole::title(312, 14, 20), 30000);
    if (!window)
        return fail("no console window");
    x.activate(window);
    shot("console-risultati", window);
    x.key(QStringLiteral("alt+l"));
    shot("console-classe", window);
    x.key(QStringLiteral("alt+i"));
    if (!x.chooseFile(QStringLiteral("^Importa la classe$"), csv))
        return fail("no file dialog");
    // The file dialog and the preview bear the same title, so the preview is looked for only after
    // chooseFile has returned.
    const qulonglong preview = x.waitForWindow(QStringLiteral("^Importa la classe$"));
    if (!preview)
        return fail("no import preview");
    shot("console-importa", preview);
    x.key(QStringLiteral("Escape"));
    // The dialog must be gone before the main window is made active, or the next keys could go to
    // the wrong one.
    x.waitUntilGone(preview);
    x.activate(window);
    x.key(QStringLiteral("alt+v"));
    shot("console-verifiche", window);
    // 313, the sample, tried in practice.
    x.click(window, 80, 98);
    // Acts on the row just clicked. The click is a fixed position in the window, so a change of
    // layout can make it miss; the 313 in the awaited title shows that the right row was picked.
    x.key(QStringLiteral("alt+t"));
    const qulonglong tryOut = x.waitForWindow(QStringLiteral("^Anteprima della verifica 313$"));
    if (!tryOut)
        return fail("no preview");
    shot("console-anteprima", tryOut);
    x.key(QStringLiteral("Escape"));
    x.waitUntilGone(tryOut);
    x.activate(window);
    x.key(QStringLiteral("alt+f"));
    // No new window title can be waited for here, so a fixed pause comes before the second key.
    QThread::msleep(300);
    x.key(QStringLiteral("c"));
    const qulonglong kept =
        x.waitForWindow(QStringLiteral("^Risultati conservati da un computer$"));
    if (!kept)
        return fail("no kept results dialog");
    shot("console-conservati", kept);
    x.key(QStringLiteral("Escape"));
    x.waitUntilGone(kept);
    x.activate(window);
    x.key(QStringLiteral("alt+r"));
    QThread::msleep(300);
    x.key(QStringLiteral("alt+g"));
    const qulonglong chart = x.waitForWindow(QStringLiteral("^Grafico della verifica 312$"));
    if (!chart)
        return fail("no chart window");
    shot("console-grafico", chart);
    x.key(QStringLiteral("Escape")); // the chart's window closes
    // One student's detail: the first row picked, then Dettaglio.
    x.activate(window);
    x.key(QStringLiteral("alt+r"));
    QThread::msleep(300);
    // Another fixed position, this time in the list of results, which is why alt+r and a pause
    // come first.
    x.click(window, 80, 150);
    x.key(QStringLiteral("alt+d"));
    // The pattern is tied only to the end of the title and leaves its beginning free.
    const qulonglong detail = x.waitForWindow(QStringLiteral("– verifica 312$"));
    if (!detail)
        return fail("no detail window");
    shot("console-dettaglio", detail);
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A relative folder, the default included, is taken from the working directory and made
    // absolute, so the printed paths are complete.
    const QString out =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots"))
            .absolutePath();
    QDir().mkpath(out);
    // Outlives run, so the display is still there while the consoles made in it are being closed.
    XSession x;
    // The comma drops the false from fail and returns 1; returned by itself, false would become 0,
    // the exit code for success.
    if (!x.isUp())
        return fail("Xvfb did not start"), 1;
    return run(x, out) ? 0 : 1;
}
