#include "tests/e2e/student.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

Computer::Computer(const QString &folder) : m_folder(folder) {}

QString Computer::primaryFile() const
{
    return m_folder + QStringLiteral("/mnt/SERVER/dati verifiche/RegistroElettronicoMorvento.mdb");
}

QString Computer::fallbackFile() const
{
    return m_folder + QStringLiteral("/mnt/f/RegistroElettronicoMorvento.mdb");
}

QByteArray Computer::localFile() const
{
    QFile f(m_folder + QStringLiteral("/VerificheCasa.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Computer::pendingFile() const
{
    return m_folder + QStringLiteral("/data/VuvaDuruzozaziv/pending-results.sqlite");
}

QProcessEnvironment Computer::environment(const XSession &x) const
{
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_folder + QStringLiteral("/data"));
    env.insert(QStringLiteral("REGISTRO_MOUNT_ROOT"), m_folder + QStringLiteral("/mnt"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder + QStringLiteral("/config"));
    // Only a sanitizer build reads it: leaks of system libraries are not ours.
    if (!env.contains(QStringLiteral("LSAN_OPTIONS")))
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QStringLiteral("suppressions=" VUVA_LSAN_SUPPRESSIONS));
    return env;
}

Running::Running(const XSession &x, const Computer &computer, const QProcessEnvironment &extra,
                 const QString &program)
{
    QProcessEnvironment env = computer.environment(x);
    env.insert(extra);
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(computer.folder());
    m_process.start(program.isEmpty() ? QStringLiteral(VUVA_PROGRAM) : program, {});
}

Running::~Running()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int Running::exitStatus(int timeoutMs)
{
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

namespace Student {

namespace {
// The list's popup: a window without a title that was not there before.
qulonglong newUntitled(const XSession &x, const QList<qulonglong> &before, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    do {
        for (const qulonglong w : x.windows(QStringLiteral("^$")))
            if (!before.contains(w))
                return w;
        QThread::msleep(50);
    } while (t.elapsed() < timeoutMs);
    return 0;
}
} // namespace

void choose(const XSession &x, qulonglong window, QPoint list, const QString &entry)
{
    // Keys typed before the list is open would go to the closed list and
    // Return to the window: wait for its popup, however slow the machine.
    const QList<qulonglong> before = x.windows(QStringLiteral("^$"));
    qulonglong popup = 0;
    for (int attempt = 0; attempt < 3 && !popup; ++attempt) {
        x.click(window, list.x(), list.y());
        popup = newUntitled(x, before, 10000);
    }
    QThread::msleep(100); // mapped: its keyboard grab follows at once
    // The open list finds the entry as its start is typed.
    x.type(entry);
    x.key(QStringLiteral("Return"));
    if (popup)
        x.waitUntilGone(popup, 10000);
}

bool clickAway(const XSession &x, qulonglong window, QPoint at)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        x.click(window, at.x(), at.y());
        if (x.waitUntilGone(window, 5000))
            return true;
    }
    return false;
}

bool closeAway(const XSession &x, qulonglong window)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        x.closeBox(window);
        if (x.waitUntilGone(window, 5000))
            return true;
    }
    return false;
}

bool signIn(const XSession &x, const QString &student, const QString &computer,
            const QString &loginTitle)
{
    const qulonglong login = x.waitForWindow(loginTitle, 30000);
    if (!login)
        return false;
    x.activate(login);
    choose(x, login, {128 + 88, 256 + 12}, student);
    choose(x, login, {192 + 48, 328 + 10}, computer);
    qulonglong box = 0;
    for (int attempt = 0; attempt < 3 && !box; ++attempt) {
        x.click(login, 80 + 42, 368 + 11); // OK
        box = x.waitForWindow(QStringLiteral("^Controllo Nome e Numero computer$"), 5000);
    }
    if (!box)
        return false;
    x.activate(box);
    x.key(QStringLiteral("Return")); // "Sì", the default
    return x.waitUntilGone(login);
}

// Question 5's first attribute dragged each time into the list of its
// target, 1 to 4 left to right.
static void dragFirstInto(const XSession &x, qulonglong q, std::initializer_list<int> targets)
{
    const QPoint lists[] = {
        {}, {8 + 52, 280 + 70}, {200 + 60, 280 + 70}, {376 + 60, 280 + 70}, {568 + 56, 280 + 70}};
    for (int target : targets) {
        x.drag(q, {200 + 30, 64 + 8}, lists[target]);
        QThread::msleep(150);
    }
}

void fillRight(const XSession &x, int n, qulonglong q)
{
    switch (n) {
    case 1:
        x.click(q, 64 + 28, 176 + 12); // "4"
        break;
    case 2:
        for (QPoint p :
             {QPoint(368 + 36, 104 + 8), QPoint(272 + 28, 152 + 8), QPoint(368 + 36, 208 + 8),
              QPoint(488 + 52, 264 + 16), QPoint(280 + 32, 336 + 8), QPoint(280 + 32, 392 + 8),
              QPoint(272 + 28, 448 + 8)})
            x.click(q, p.x(), p.y());
        break;
    case 3: // "N : M" three times
        for (QPoint p :
             {QPoint(432 + 36, 136 + 8), QPoint(432 + 36, 208 + 8), QPoint(440 + 36, 296 + 8)})
            x.click(q, p.x(), p.y());
        break;
    case 4:
        choose(x, q, {496 + 72, 120 + 10}, QStringLiteral("TIPO")); // CmbElenco_0
        choose(x, q, {296 + 72, 328 + 10}, QStringLiteral("TER"));  // CmbElenco_1
        choose(x, q, {288 + 72, 496 + 10}, QStringLiteral("COM"));  // CmbElenco_2
        choose(x, q, {104 + 72, 120 + 10}, QStringLiteral("PRO"));  // CmbElenco_3
        break;
    case 5: {
        // The attributes in the order of the list, each with the entity list
        // it belongs to; the first one is dragged each time.
        dragFirstInto(x, q, {4, 1, 2, 2, 1, 3, 4, 3, 4, 1, 2, 2, 1});
        break;
    }
    }
}

// The sample exercise's right answers, by the clicks and drags of a student:
// its designs keep 312's places, with their own keys.
void fillRightLibrary(const XSession &x, int n, qulonglong q)
{
    switch (n) {
    case 1:
        x.click(q, 92, 156); // "4"
        break;
    case 2: // Attributo, Entità, Attributo, Nè, Entità, Attributo, Entità
        for (QPoint p : {QPoint(404, 112), QPoint(300, 160), QPoint(404, 216), QPoint(540, 280),
                         QPoint(312, 344), QPoint(412, 400), QPoint(300, 456)})
            x.click(q, p.x(), p.y());
        break;
    case 3: // N : 1, N : M, N : M
        for (QPoint p : {QPoint(372, 144), QPoint(468, 216), QPoint(476, 304)})
            x.click(q, p.x(), p.y());
        break;
    case 4:
        choose(x, q, {496 + 72, 120 + 10}, QStringLiteral("AUT")); // top right
        choose(x, q, {296 + 72, 328 + 10}, QStringLiteral("LIB")); // centre
        choose(x, q, {288 + 72, 496 + 10}, QStringLiteral("CAS")); // bottom
        choose(x, q, {104 + 72, 120 + 10}, QStringLiteral("STU")); // top left
        break;
    case 5: {
        // The attributes in the list's order, each to its entity's list
        // (1 STUDENTE, 2 AUTORE, 3 LIBRO, 4 CASA EDITRICE); the first is
        // dragged each time.
        dragFirstInto(x, q, {3, 4, 1, 1, 3, 1, 2, 2, 4, 1, 4, 3});
        break;
    }
    }
}

bool confirm(const XSession &x, int n, qulonglong q)
{
    switch (n) {
    case 1:
        return clickAway(x, q, {152 + 48, 144 + 20});
    case 3:
        return clickAway(x, q, {456 + 48, 328 + 20});
    case 5:
        return clickAway(x, q, {448 + 48, 576 + 20});
    default: // the close box confirms as OK does
        return closeAway(x, q);
    }
}

bool answerRight(const XSession &x)
{
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x.waitForWindow(questionTitle(n));
        if (!q)
            return false;
        fillRight(x, n, q);
        if (!confirm(x, n, q))
            return false;
    }
    return true;
}

bool answerLibrary(const XSession &x, const QList<int> &right)
{
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x.waitForWindow(questionTitle(n));
        if (!q)
            return false;
        if (right.contains(n))
            fillRightLibrary(x, n, q);
        if (!confirm(x, n, q))
            return false;
    }
    return true;
}

bool skipAll(const XSession &x)
{
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x.waitForWindow(questionTitle(n));
        if (!q || !closeAway(x, q))
            return false;
    }
    return true;
}

namespace {
template <typename F> auto onRegister(const QString &file, F work)
{
    const QString name = QUuid::createUuid().toString();
    decltype(work(std::declval<QSqlDatabase &>())) result{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open())
            result = work(db);
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
} // namespace

QString openSample(const Computer &computer)
{
    const QString program = computer.folder() + QStringLiteral("/313ProgettazioneDB");
    const bool open =
        exec(computer.primaryFile(),
             QStringLiteral("UPDATE Verifiche SET bloccato = 0 WHERE IdVerifica = 313"));
    return open && QFile::link(QStringLiteral(VUVA_PROGRAM), program) ? program : QString();
}

QVariantList column(const QString &file, const QString &query)
{
    return onRegister(file, [&](QSqlDatabase &db) {
        QVariantList values;
        QSqlQuery q(db);
        if (q.exec(query))
            while (q.next())
                values.append(q.value(0));
        return values;
    });
}

bool exec(const QString &file, const QString &statement)
{
    return onRegister(file, [&](QSqlDatabase &db) { return QSqlQuery(db).exec(statement); });
}

} // namespace Student
