#include "register/make.h"
#include "tests/e2e/keyboard.h"
#include "tests/e2e/student.h"
#include "tests/e2e/teacherconsole.h"
#include "tests/e2e/xsession.h"
#include "tests/teacher/answerstrings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The built program as a screen reader meets it: each window's accessible
// tree read through AT-SPI (at-spi2-core, pyatspi) on a session bus of the
// test's own (dbus-run-session) while a student works by keys.
namespace {
const QStringList Attributes{"CAP",         "CodFisc",      "CostoConcimazione",
                             "CostoSemina", "Ind",          "MetriQuadri",
                             "N°ABitanti",  "N°Particella", "NomeC",
                             "NomeP",       "NomeT",        "Rendita",
                             "Tel"};
const QStringList Terms{"Rendita", "Terreno",      "Codice Fiscale", "Province",
                        "Comune",  "Proprietario", "Tipo di coltura"};

// An attribute of question 5 followed by a digit: its answer key read out.
const QRegularExpression &answerKey()
{
    static const QRegularExpression re(QStringLiteral("(%1)\\s*[0-9]").arg(Attributes.join(u'|')));
    return re;
}

// Runs the walker; its exit code, and the tree it printed (with `focusOnly`,
// the objects with the keyboard focus only).
int readTree(const XSession &x, qint64 pid, const QString &window, QJsonArray *tree,
             bool focusOnly = false)
{
    QProcess walker;
    QProcessEnvironment env = x.environment();
    walker.setProcessEnvironment(env);
    QStringList args{QStringLiteral(VUVA_A11Y_TREE), QString::number(pid), window,
                     QStringLiteral("20")};
    if (focusOnly)
        args << QStringLiteral("focus");
    walker.start(QStringLiteral("/usr/bin/python3"), args);
    if (!walker.waitForFinished(40000)) {
        walker.kill();
        walker.waitForFinished();
        return -1;
    }
    if (tree)
        *tree = QJsonDocument::fromJson(walker.readAllStandardOutput()).array();
    const int status = walker.exitStatus() == QProcess::NormalExit ? walker.exitCode() : -1;
    if (status != 0)
        qWarning().noquote() << "walker:" << walker.readAllStandardError();
    return status;
}

// What a program needs to be on the accessibility bus whatever the desktop.
QProcessEnvironment screenReader()
{
    QProcessEnvironment reader;
    reader.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    reader.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return reader;
}

QString a11yBusAddress()
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"),
               QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
               QStringLiteral("org.a11y.Bus.GetAddress")});
    ask.waitForFinished(10000);
    return QString::fromUtf8(ask.readAllStandardOutput());
}

QString describe(const QJsonObject &n)
{
    return QStringLiteral("%1 [%2] %3 \"%4\"")
        .arg(n[u"window"].toString(), n[u"role"].toString(), n[u"path"].toString(),
             n[u"name"].toString());
}

// The objects of the tree, each with the name of the window it lies in.
QList<QJsonObject> objects(const QJsonArray &tree)
{
    QList<QJsonObject> all;
    QString window;
    for (const QJsonValue &v : tree) {
        QJsonObject n = v.toObject();
        if (n.contains(u"error"))
            continue; // gone while it was read
        if (n[u"depth"].toInt() == 0)
            window = n[u"name"].toString();
        n[u"window"] = window;
        all.append(n);
    }
    return all;
}
} // namespace

class TestE2eA11y : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWindowNamedNoAnswerSpoken();
    void consoleResultsRead();
    void consoleReadsTheSamplesResults();
    void consoleTablesNamedAndLeftByTab();

private:
    // Reads the tree once `window` shows and checks what holds everywhere:
    // names on what takes the focus, no tab, no answer key.
    QList<QJsonObject> check(const QString &window);

    QTemporaryDir runtime;
    std::unique_ptr<XSession> x;
    std::unique_ptr<Running> run;
};

void TestE2eA11y::initTestCase()
{
    x = std::make_unique<XSession>();
    QVERIFY2(x->isUp(), "Xvfb did not start");
    // Without a runtime folder the accessibility bus listens on one path for
    // all the user's sessions: another run starting meanwhile takes it over,
    // and a walker started later reaches that run's bus, not ours.
    QVERIFY(runtime.isValid());
    QCOMPARE(QProcess::execute(QStringLiteral("dbus-update-activation-environment"),
                               {QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path()}),
             0);
    // The walker with no program yet starts the accessibility bus; 2 means
    // it cannot be reached, and the test cannot stand without it.
    QCOMPARE(readTree(*x, 0, QStringLiteral("none"), nullptr), 3);
    QVERIFY2(a11yBusAddress().contains(runtime.path()), qPrintable(a11yBusAddress()));
}

QList<QJsonObject> TestE2eA11y::check(const QString &window)
{
    QJsonArray tree;
    const int status = readTree(*x, run->pid(), window, &tree);
    [&] { QVERIFY2(status == 0, qPrintable(QStringLiteral("no tree for ") + window)); }();
    const QList<QJsonObject> all = objects(tree);
    QSet<QString> hiddenWindows;
    QStringList problems;
    for (const QJsonObject &n : all) {
        if (n[u"depth"].toInt() == 0 && !n[u"showing"].toBool())
            hiddenWindows.insert(n[u"path"].toString());
        for (const char *field : {"name", "description", "text"}) {
            const QString value = n[QLatin1String(field)].toString();
            if (value.contains(u'\t'))
                problems << QStringLiteral("a tab in ") + describe(n);
            if (answerKey().match(value).hasMatch())
                problems << QStringLiteral("an answer key in ") + describe(n);
        }
        const bool inShowingWindow =
            !hiddenWindows.contains(n[u"path"].toString().section(u'/', 0, 0));
        if (n[u"focusable"].toBool() && n[u"showing"].toBool() && inShowingWindow &&
            n[u"name"].toString().trimmed().isEmpty())
            problems << QStringLiteral("no name: ") + describe(n);
    }
    [&] { QVERIFY2(problems.isEmpty(), qPrintable(window + u'\n' + problems.join(u'\n'))); }();
    return all;
}

// A student who hears the program: login, confirmation, the five questions
// with a penalty and question 5's help, the panel at the end.
void TestE2eA11y::everyWindowNamedNoAnswerSpoken()
{
    QTemporaryDir folder;
    const Computer computer(folder.path());
    QVERIFY(RegistroNuovo::create(computer.primaryFile(), true).isEmpty());
    run = std::make_unique<Running>(*x, computer, screenReader());
    QVERIFY(run->started());

    const auto login = check(QStringLiteral("^312ProgettazioneDB$"));
    QStringList combos;
    for (const QJsonObject &n : login)
        if (n[u"role"].toString() == u"combo box")
            combos << n[u"name"].toString();
    QCOMPARE(combos, (QStringList{"Cognome e Nome Alunno", "Computer n°"}));
    QVERIFY(std::any_of(login.begin(), login.end(), [](const QJsonObject &n) {
        return n[u"depth"].toInt() == 0 && n[u"role"].toString() == u"dialog" &&
               n[u"name"].toString() == u"312ProgettazioneDB";
    }));
    QVERIFY(
        Keyboard::signIn(*x, QStringLiteral("Bianchi"), QStringLiteral("7"), [this](qulonglong) {
            check(QStringLiteral("^Controllo Nome e Numero computer$"));
        }));

    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x->waitForWindow(Student::questionTitle(n));
        QVERIFY(q);
        const auto all = check(Student::questionTitle(n));
        const QString title = QStringLiteral("Domanda %1/5").arg(n);
        QVERIFY2(std::any_of(all.begin(), all.end(),
                             [&](const QJsonObject &o) {
                                 return o[u"depth"].toInt() == 0 && o[u"name"] == title &&
                                        o[u"role"].toString() == u"dialog";
                             }),
                 "a question window is a dialog");
        // The panel tells the time left by its name.
        QVERIFY(std::any_of(all.begin(), all.end(), [](const QJsonObject &o) {
            return o[u"depth"].toInt() == 0 &&
                   QRegularExpression(QStringLiteral("^VuvaDuruzozaziv, tempo rimasto \\d\\d:"
                                                     "\\d\\d:\\d\\d$"))
                       .match(o[u"name"].toString())
                       .hasMatch();
        }));
        if (n == 1) {
            // The teacher's penalty: the notice, an alert.
            x->doubleClick(q, 392 + 16, 12);
            const auto notice = check(QStringLiteral("^ATTENTO"));
            QVERIFY(std::any_of(notice.begin(), notice.end(), [](const QJsonObject &o) {
                return o[u"depth"].toInt() == 0 && o[u"role"].toString() == u"alert";
            }));
            QVERIFY(x->waitUntilGone(x->waitForWindow(QStringLiteral("^ATTENTO"), 1000), 10000));
        }
        if (n == 2) {
            QStringList options;
            for (const QJsonObject &o : all)
                if (o[u"window"] == title && o[u"role"].toString() == u"radio button")
                    options << o[u"name"].toString();
            QCOMPARE(options.size(), 21);
            const QRegularExpression rowChoice(
                QStringLiteral("^(%1): (Entità|Attributo|Nè entità, né attributo)$")
                    .arg(Terms.join(u'|')));
            for (const QString &o : options)
                QVERIFY2(rowChoice.match(o).hasMatch(), qPrintable(o));
        }
        if (n < 5) {
            QVERIFY(Keyboard::answer(*x, n, q));
            continue;
        }
        const auto items = [&](const QList<QJsonObject> &tree) {
            QStringList names;
            for (const QJsonObject &o : tree)
                if (o[u"window"] == title && o[u"role"].toString() == u"list item")
                    names << o[u"name"].toString();
            names.sort();
            return names;
        };
        QStringList sorted = Attributes;
        sorted.sort();
        QCOMPARE(items(all), sorted);
        // CAP moved by its key into COMUNE: the carrier and the lists still
        // read names only.
        x->activate(q);
        x->key(QStringLiteral("Tab Home space 4"));
        QCOMPARE(items(check(Student::questionTitle(5))), sorted);
        // The help box, a message box, from the focused button by Space.
        x->key(QStringLiteral("shift+Tab space"));
        check(QStringLiteral("^AIUTI e CONSIDERAZIONI"));
        x->key(QStringLiteral("Return"));
        QTest::qWait(300);
        // Escape hands in nothing; the close box's keys do.
        x->activate(q);
        x->key(QStringLiteral("Escape"));
        QVERIFY(!x->waitUntilGone(q, 500));
        x->key(QStringLiteral("alt+F4"));
        QVERIFY(x->waitUntilGone(q));
    }
    check(QStringLiteral("^VuvaDuruzozaziv"));
    const qulonglong panel = x->waitForWindow(Student::ProgramTitle);
    QVERIFY(Student::closeAway(*x, panel));
    QCOMPARE(run->exitStatus(), 0);
}

// The teacher hears the results page: the handed-in count by its name, as
// it changes, and the chart's values in words.
void TestE2eA11y::consoleResultsRead()
{
    QTemporaryDir folder;
    const Computer computer(folder.path());
    QVERIFY(RegistroNuovo::create(computer.primaryFile(), true).isEmpty());
    const auto store = [&](int student, int score, const QString &answers) {
        return Student::exec(computer.primaryFile(),
                             QStringLiteral("INSERT INTO Valutazioni (IdAlunno, IdVerifica, Data, "
                                            "Punteggio, NumComputer, Soluzione) VALUES (%1, 312, "
                                            "'2026-12-18', %2, '1', '%3')")
                                 .arg(student)
                                 .arg(score)
                                 .arg(answers));
    };
    QVERIFY(store(101, 100, AnswerStrings::AllRight));
    TeacherConsole console(*x, computer,
                           {QStringLiteral("--verifica"), QStringLiteral("312"),
                            QStringLiteral("--aggiornamento"), QStringLiteral("1")},
                           screenReader());
    QVERIFY(console.started());
    const auto heard = [&](int handedIn) {
        QJsonArray tree;
        const QString window = TeacherConsole::title(312, handedIn, 20);
        [&] { QVERIFY2(readTree(*x, console.pid(), window, &tree) == 0, qPrintable(window)); }();
        QStringList found;
        for (const QJsonObject &n : objects(tree)) {
            if (n[u"name"].toString() == QStringLiteral("Grafico dei risultati"))
                found << n[u"description"].toString().section(u':', 0, 1);
            if (n[u"name"].toString().endsWith(QStringLiteral(" di 20 consegnate")) &&
                n[u"role"].toString() == u"label")
                found << n[u"name"].toString();
        }
        found.sort();
        return found;
    };
    QCOMPARE(heard(1), (QStringList{"1 di 20 consegnate",
                                    "Domande tutte giuste su 1 consegnate: domanda 1 100%; "
                                    "domanda 2 100%; domanda 3 100%; domanda 4 100%; domanda 5 "
                                    "senza valore. Punteggi"}));
    QVERIFY(store(103, 0, AnswerStrings::NothingChosen));
    QCOMPARE(heard(2), (QStringList{"2 di 20 consegnate",
                                    "Domande tutte giuste su 2 consegnate: domanda 1 50%; "
                                    "domanda 2 50%; domanda 3 50%; domanda 4 50%; domanda 5 "
                                    "senza valore. Punteggi"}));
}

// Test 313, the sample exercise, sat with the real program by two students
// of the demo class, one with every answer right, one with questions 1 and
// 3 only; then the console on 313 reads out 313's own columns and bars: each
// question's points over 313's weights and the shares of 313's key, which
// 312's exercise would tell otherwise.
void TestE2eA11y::consoleReadsTheSamplesResults()
{
    QTemporaryDir folder;
    const Computer computer(folder.path());
    QVERIFY(RegistroNuovo::create(computer.primaryFile(), true).isEmpty());
    const QString program = Student::openSample(computer);
    QVERIFY(!program.isEmpty());
    const struct
    {
        const char *student;
        const char *computer;
        QList<int> right;
    } sittings[] = {{"Bianchi", "7", {1, 2, 3, 4, 5}}, {"Esposito", "9", {1, 3}}};
    int stored = 0;
    for (const auto &sitting : sittings) {
        Running run(*x, computer, {}, program);
        QVERIFY(run.started());
        QVERIFY(Student::signIn(*x, QString::fromLatin1(sitting.student),
                                QString::fromLatin1(sitting.computer), Student::SampleLoginTitle));
        QVERIFY(Student::answerLibrary(*x, sitting.right));
        ++stored;
        QTRY_COMPARE_WITH_TIMEOUT(
            Student::column(
                computer.primaryFile(),
                QStringLiteral("SELECT count(*) FROM Valutazioni WHERE IdVerifica = 313")),
            QVariantList{stored}, 30000);
        const qulonglong panel = x->waitForWindow(Student::ProgramTitle);
        QVERIFY(panel);
        QVERIFY(Student::closeAway(*x, panel));
        QCOMPARE(run.exitStatus(), 0);
    }

    TeacherConsole console(*x, computer, {QStringLiteral("--verifica"), QStringLiteral("313")},
                           screenReader());
    QVERIFY(console.started());
    const QString window = TeacherConsole::title(313, 2, 20);
    QVERIFY2(x->waitForWindow(window, 30000), qPrintable(console.output()));
    QJsonArray tree;
    QCOMPARE(readTree(*x, console.pid(), window, &tree), 0);
    QJsonObject table;
    QString chart;
    for (const QJsonObject &n : objects(tree)) {
        if (n[u"role"].toString() == u"table" &&
            n[u"name"].toString() == QStringLiteral("I risultati della verifica"))
            table = n;
        if (n[u"name"].toString() == QStringLiteral("Grafico dei risultati"))
            chart = n[u"description"].toString();
    }
    QStringList columns;
    for (const QJsonValue &c : table[u"columns"].toArray())
        columns << c.toString();
    QCOMPARE(columns,
             (QStringList{"Alunno", "Codice", "Consegnata", "Data", "Punteggio", "Computer",
                          "Domanda 1", "Domanda 2", "Domanda 3", "Domanda 4", "Domanda 5"}));
    QStringList handedIn;
    for (const QJsonValue &row : table[u"rows"].toArray()) {
        QStringList cells;
        for (const QJsonValue &c : row.toArray())
            cells << c.toString();
        if (cells.value(2) == u"sì")
            handedIn << cells.join(u'|');
    }
    const QString date =
        Student::column(computer.primaryFile(), QStringLiteral("SELECT Data FROM Valutazioni"))
            .value(0)
            .toString();
    // 313's weights are 2, 7, 9, 4 and 12; cut by 312's headers the same
    // answers read ?/7, ?/9, ... over 13, and 312's key finds only question 1 right.
    QCOMPARE(handedIn,
             (QStringList{
                 QStringLiteral("Bianchi Niccolò|103|sì|%1|100|7|2/2|7/7|9/9|4/4|12/12").arg(date),
                 QStringLiteral("Esposito Mattia|104|sì|%1|32|9|2/2|0/7|9/9|0/4|0/12").arg(date)}));
    QCOMPARE(chart, QStringLiteral("Domande tutte giuste su 2 consegnate: domanda 1 100%; "
                                   "domanda 2 50%; domanda 3 100%; domanda 4 50%; domanda 5 "
                                   "senza valore. Punteggi: da 0 a 9: 0; da 10 a 19: 0; da 20 a "
                                   "29: 0; da 30 a 39: 1; da 40 a 49: 0; da 50 a 59: 0; da 60 a "
                                   "69: 0; da 70 a 79: 0; da 80 a 89: 0; da 90 a 100: 1."));
}

// The teacher's console by keys: on each page every table and list has a
// name, and Tab, once it reaches a table, goes on out of it.
void TestE2eA11y::consoleTablesNamedAndLeftByTab()
{
    QTemporaryDir folder;
    const Computer computer(folder.path());
    QVERIFY(RegistroNuovo::create(computer.primaryFile(), true).isEmpty());
    TeacherConsole console(*x, computer, {}, screenReader());
    QVERIFY(console.started());
    const QString title = QStringLiteral("^Registro delle verifiche");
    const qulonglong window = x->waitForWindow(title, 30000);
    QVERIFY2(window, qPrintable(console.output()));
    x->activate(window);
    const QStringList views{"table", "tree table", "list", "tree"};

    struct Page
    {
        const char *key;
        QStringList tables; // the names expected
    };
    const Page pages[] = {
        {"alt+l", {"La classe"}},
        {"alt+v", {"Le verifiche"}},
        {"alt+r", {"I risultati della verifica"}},
    };
    for (const Page &page : pages) {
        x->key(QString::fromLatin1(page.key));
        QTest::qWait(400);
        QJsonArray tree;
        QCOMPARE(readTree(*x, console.pid(), title, &tree), 0);
        QStringList named, unnamed;
        for (const QJsonObject &n : objects(tree))
            if (views.contains(n[u"role"].toString()) && n[u"showing"].toBool() &&
                n[u"depth"].toInt() > 0)
                (n[u"name"].toString().isEmpty() ? unnamed : named) << describe(n);
        QVERIFY2(unnamed.isEmpty(), qPrintable((unnamed + named).join(u'\n')));
        QCOMPARE(named.size(), page.tables.size());
        for (qsizetype i = 0; i < named.size(); ++i)
            QVERIFY2(named[i].endsWith(u'"' + page.tables[i] + u'"'), qPrintable(named[i]));

        // Round the page by Tab: where the focus goes after each key.
        QStringList focus;
        for (int i = 0; i < 12; ++i) {
            x->key(QStringLiteral("Tab"));
            QTest::qWait(150);
            QCOMPARE(readTree(*x, console.pid(), title, &tree, true), 0);
            QStringList at; // a tab of the page list stays focused beside the control
            for (const QJsonObject &n : objects(tree))
                if (n[u"focused"].toBool() && n[u"depth"].toInt() > 0)
                    at << n[u"role"].toString() + u':' + n[u"name"].toString();
            focus << at.join(u',');
        }
        for (const QString &table : page.tables) {
            const QString view = QStringLiteral(":") + table;
            bool left = false;
            for (qsizetype i = 0; i + 1 < focus.size(); ++i)
                left = left || (focus[i].contains(view) && !focus[i + 1].contains(view));
            QVERIFY2(left,
                     qPrintable(table + QStringLiteral(": ") + focus.join(QStringLiteral(" > "))));
        }
    }
}

QTEST_GUILESS_MAIN(TestE2eA11y)
#include "tst_e2e_a11y.moc"
