/*
 * Works the teacher's console through its windows, as a person would, and checks what the actions
 * leave in the register, on the screen and in the log. Most cases build a Console, which makes a
 * register and opens it in a MainWindow; they then act on one of its pages and compare the
 * outcome. Windows that hold up the caller are handled by a Gui::ModalScript queued before the
 * action, or by answers given to MessageBox beforehand. Two shared lists, boxes and consoleLog,
 * gather message texts and log lines; init() empties them, so their sizes count from the start of
 * a case.
 */
#include "console/access.h"
#include "console/chart.h"
#include "console/classpage.h"
#include "console/importdialog.h"
#include "console/mainwindow.h"
#include "console/newregisterdialog.h"
#include "console/pendingdialog.h"
#include "console/previewdialog.h"
#include "console/resultspage.h"
#include "console/studentdetail.h"
#include "console/testspage.h"
#include "core/runstate.h"
#include "platform/messagebox.h"
#include "register/location.h"
#include "register/pendingqueue.h"
#include "register/registro.h"
#include "teacher/exercises.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "tests/teacher/answerstrings.h"
#include "windows/panel/frmpenalita.h"
#include "windows/panel/frmvalutazione.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

#include <pwd.h>
#include <unistd.h>

using namespace AnswerStrings;

namespace {
// The double quotes belong to the SQL: the name has a degree sign and capitals, and PostgreSQL
// folds an unquoted name to lower case. It is joined straight into the statements below.
const QString Students = QStringLiteral("\"elencoALunni5°Attuale\"");

// A stored result as the student's program leaves it.
QString result(int student, int score, const QString &computer, const QString &answers,
               int test = 312)
{
    // Quotes inside the answers are doubled, as SQL text needs. The last two values go into one
    // arg() call, which fills both places in a single pass, so a percent sign and digit inside the
    // computer's name cannot be taken for the place of the answers.
    return QStringLiteral("INSERT INTO Valutazioni (IdAlunno, IdVerifica, Data, Punteggio, "
                          "NumComputer, Soluzione) VALUES (%1, %2, '2026-12-18', %3, '%4', '%5')")
        .arg(student)
        .arg(test)
        .arg(score)
        .arg(computer, QString(answers).replace(u'\'', QStringLiteral("''")));
}

// Question 1 right, the rest left empty.
QString onlyFirstRight()
{
    // Starts from the blank answers and puts the choice 4 after the first question's text. The
    // rest stays as in NothingChosen, so such a result shows 2/2 on question 1 and 0/7 on question
    // 2 in the results table.
    return QString(NothingChosen)
        .replace(QStringLiteral("NEL DB? "), QStringLiteral("NEL DB? §4§ - "));
}

// Texts of the message boxes, in the order shown. The list is at file level because the observer
// that fills it outlives any single case; some cases clear it halfway to count from there.
QStringList boxes;
QStringList consoleLog; // what the console wrote to vuva.console

// Installed for the whole run in place of the usual handler. Lines of the console's category are
// kept and not printed, debug lines of other categories are dropped, and the rest goes to stderr.
// The category may be null, so it is tested before it is compared.
void keepConsoleLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("vuva.console"))
        consoleLog << text;
    else if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Asks the system's user database by user id and not an environment variable, so the name does not
// depend on how the test was started. The console's log lines are expected to begin with it.
QString osUser()
{
    return QString::fromLocal8Bit(getpwuid(getuid())->pw_name);
}

// The register of a case as the teacher's console opens it: the file, or the
// server as its owner (the teachers' side of the throwaway server).
struct Console
{
    // The register is made before the window that opens it. The outcome of openRegister() is
    // stored in opened, and the cases check it before going on, since a register that did not open
    // would make later checks fail for the wrong reason.
    explicit Console(bool server)
    {
        fx.makePrimary(RegisterFixture::engineOf(server));
        source = server ? RegisterFixture::server()->adminUri(fx.database()) : fx.primaryFile();
        window = std::make_unique<MainWindow>();
        // A short interval between readings, so the cases that wait for a change to appear by
        // itself finish well within their timeouts of two or three seconds.
        window->resultsPage()->setInterval(std::chrono::milliseconds(200));
        window->show();
        opened = window->openRegister(source);
    }

    // The results page in front, reading the register by itself.
    ResultsPage *showResults() const
    {
        // The page fills in by its own readings, so callers wait for handedInText() with
        // QTRY_COMPARE before they look at the rows.
        window->pages()->setCurrentWidget(window->resultsPage());
        return window->resultsPage();
    }

    QByteArray registro(const QStringList &args) const
    {
        QProcess p;
        p.start(QStringLiteral(REGISTRO_EXE), args);
        p.waitForFinished();
        return p.readAllStandardOutput();
    }

    // Declared before window, and members are destroyed in the reverse order: the window goes
    // first, while the register it has open still exists.
    RegisterFixture fx;
    QString source;
    std::unique_ptr<MainWindow> window;
    bool opened = false;
};

// Writes the bytes as they are, with no newline translation, because the CSV cases differ in their
// line ends. An existing file is replaced, and the file is closed on return, so the console reads
// all of it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// The rows of a view, each the texts of the given columns joined by "|".
QStringList rowsOf(const QAbstractItemModel *model, const QList<int> &columns)
{
    // Reads the text as displayed and in the model's own order. Given the model of a sorted or
    // filtered view, it returns the rows as the teacher sees them.
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (const int c : columns)
            cells << model->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The text of a PDF file, as pdftotext reads it, its spacing made single.
QString pdfText(const QString &path)
{
    // A missing or failing pdftotext ends the whole program through qFatal(), since no printed
    // page could then be checked. simplified() turns columns and line breaks into single blanks,
    // so part of a printed row reads "110 18/12/2026 54 0/2 3/7 6/9 1/4 9/13".
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("pdftotext: %s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// A result stored as the student's program stores it, through its own login.
void sit(int student, int score, const QString &answers)
{
    Registro::Connection c;
    c.open(RegisterFixture::primary());
    c.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, Punteggio, "
                             "NumComputer, Soluzione) VALUES (?, ?, ?, ?, ?, ?)"),
              {student, 312, QDate::currentDate(), score, QStringLiteral("9"), answers});
}

int rowOf(QTableView *view, const QString &name)
{
    // Matches column 0, the name, in the order now displayed, and gives -1 when nobody has it.
    // Sorting, filtering and new readings can move rows, so a row number is good only until the
    // table changes.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString() == name)
            return r;
    return -1;
}
} // namespace

class TestConsole : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFixture::startServer();
        MessageBox::setObserver([](const MessageBox::Shown &s) { boxes << s.text; });
        qInstallMessageHandler(keepConsoleLog);
    }
    void cleanupTestCase() { RegisterFixture::stopServer(); }
    // Runs before each data row too. A case that needs other answers calls presetAnswers() again,
    // and with an empty list the real box comes up, for a ModalScript to press its keys.
    void init()
    {
        boxes.clear();
        consoleLog.clear();
        // A box no case expects is answered, and shows in the case's failure.
        MessageBox::presetAnswers(QList<MessageBox::Answer>(20, MessageBox::Answer::Ok));
    }
    void cleanup()
    {
        // Removes the chooser set in attachAndExportExercise(), which refers to that case's local
        // variables and would otherwise be called after they are gone.
        TestsPage::setFolderChooser({});
        if (QTest::currentTestFailed())
            qWarning() << "boxes:" << boxes << "log:" << consoleLog;
    }

    void importPreview_data();
    void importPreview();
    void importedCount();
    void renameStudent_data() { RegisterFixture::bothEngines(); }
    void renameStudent();
    void removeStudent_data() { RegisterFixture::bothEngines(); }
    void removeStudent();
    void newRegisterFromAnEmptyDesk();
    void newRegisterRefused_data();
    void newRegisterRefused();
    void lockSwitchAndNewTest_data() { RegisterFixture::bothEngines(); }
    void lockSwitchAndNewTest();
    void editAndDeleteTest_data() { RegisterFixture::bothEngines(); }
    void editAndDeleteTest();
    void attachAndExportExercise_data() { RegisterFixture::bothEngines(); }
    void attachAndExportExercise();
    void previewInPractice_data() { RegisterFixture::bothEngines(); }
    void previewInPractice();
    void pendingDelivered_data() { RegisterFixture::bothEngines(); }
    void pendingDelivered();
    void resultsOfAClassWithSomeMissing_data() { RegisterFixture::bothEngines(); }
    void resultsOfAClassWithSomeMissing();
    void deleteAfterConfirmation_data() { RegisterFixture::bothEngines(); }
    void deleteAfterConfirmation();
    void chartValues_data() { RegisterFixture::bothEngines(); }
    void chartValues();
    void detailAgainstTheKey_data() { RegisterFixture::bothEngines(); }
    void detailAgainstTheKey();
    void newAttemptKeepsTheFirst_data() { RegisterFixture::bothEngines(); }
    void newAttemptKeepsTheFirst();
    void printedResults_data() { RegisterFixture::bothEngines(); }
    void printedResults();
    void chartForAScreenReader();
    void thisComputersRegister();
    void teacherRoleOnTheServer();
};

void TestConsole::importPreview_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("rows");     // Riga|Alunno|Codice|Nota, every line
    QTest::addColumn<QStringList>("faults");   // every faulty line
    QTest::addColumn<QStringList>("warnings"); // lines to look at, not refused
    QTest::addColumn<QStringList>("added");    // the names in the register after
    const QByteArray bad = "NomeAlunno;IdAlunno\r\n"
                           "Verdi Anna;201\r\n"
                           "Neri Carlo;due\r\n"
                           ";202\r\n"
                           "Gialli Ugo;201\r\n"
                           "Blu Ada;203;x\r\n";
    const QByteArray taken = "NomeAlunno;IdAlunno\nVerdi Anna;201\nRossi Bis;101\n";
    // Commas and separate columns for surname and name, where the other two use semicolons and one
    // column: the separator is recognised and the two parts are joined with a blank.
    const QByteArray good = "Cognome,Nome,IdAlunno\nVerdi,Anna,201\nNeri,Carlo,202\n";
    // These three rows run on both engines; the ones after the loop pass false and use the
    // register file. In the row without codes the numbers begin at 121, since the class already
    // holds twenty students and their codes end at 120.
    for (const bool server : {false, true}) {
        const char *engine = server ? "server" : "file";
        QTest::addRow("%s: every line, the faulty ones marked", engine)
            << server << bad
            << QStringList{"2|Verdi Anna|201|",
                           "3|Neri Carlo||Sbagliata: il codice \"due\" non è un numero intero da "
                           "1 a 2147483647",
                           "4|||Sbagliata: manca il nome dello studente",
                           "5|Gialli Ugo||Sbagliata: il codice 201 è già alla riga 2",
                           "6|Blu Ada||Sbagliata: la riga ha più campi dell'intestazione (un "
                           "separatore in un nome senza virgolette?)"}
            << QStringList{"riga 3: il codice \"due\" non è un numero intero da 1 a 2147483647",
                           "riga 4: manca il nome dello studente",
                           "riga 5: il codice 201 è già alla riga 2",
                           "riga 6: la riga ha più campi dell'intestazione (un separatore in un "
                           "nome "
                           "senza virgolette?)"}
            << QStringList{} << QStringList{};
        QTest::addRow("%s: a code the register has", engine)
            << server << taken
            << QStringList{"2|Verdi Anna|201|",
                           "3|Rossi Bis|101|Sbagliata: il codice 101 è già nel registro (Rossi "
                           "Giulia)"}
            << QStringList{"riga 3: il codice 101 è già nel registro (Rossi Giulia)"}
            << QStringList{} << QStringList{};
        QTest::addRow("%s: a sound file is added in its order", engine)
            << server << good << QStringList{"2|Verdi Anna|201|", "3|Neri Carlo|202|"}
            << QStringList{} << QStringList{} << QStringList{"Verdi Anna", "Neri Carlo"};
    }
    // No code column: numbered after the class's codes, without being asked.
    QTest::addRow("no codes: numbered from the next free code")
        << false << QByteArray("Alunno\nVerdi Anna\nNeri Carlo\n")
        << QStringList{"2|Verdi Anna|121|", "3|Neri Carlo|122|"} << QStringList{} << QStringList{}
        << QStringList{"Verdi Anna", "Neri Carlo"};
    // Names to look at twice do not refuse the file.
    QTest::addRow("a name twice, a first name missing, a name the class has")
        << false
        << QByteArray("Cognome;Nome;IdAlunno\nVerdi;Anna;201\nNeri;;202\nverdi;anna;203\n"
                      "Rossi;Giulia;204\n")
        << QStringList{"2|Verdi Anna|201|",
                       "3|Neri|202|manca il nome: «Neri» è soltanto un "
                       "cognome?",
                       "4|verdi anna|203|il nome «verdi anna» è anche alla riga 2",
                       "5|Rossi Giulia|204|«Rossi Giulia» è già nella classe (codice 101)"}
        << QStringList{}
        << QStringList{"riga 3: manca il nome: «Neri» è soltanto un cognome?",
                       "riga 4: il nome «verdi anna» è anche alla riga 2",
                       "riga 5: «Rossi Giulia» è già nella classe (codice 101)"}
        << QStringList{"Verdi Anna", "Neri", "verdi anna", "Rossi Giulia"};
    // An unclosed quote: the lines before it still shown.
    QTest::addRow("a malformed line after sound ones")
        << false << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;201\n\"Neri Carlo;202\n")
        << QStringList{"2|Verdi Anna|201|", "3|||Sbagliata: un campo tra virgolette non si chiude"}
        << QStringList{"riga 3: un campo tra virgolette non si chiude"} << QStringList{}
        << QStringList{};
}

void TestConsole::importPreview()
{
    QFETCH(bool, server);
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, faults);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, added);
    Console c(server);
    QVERIFY(c.opened);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("classe.csv"), csv);

    // The locals are filled inside the script while the dialog is open and compared after it has
    // closed. A failed QCOMPARE inside the step would return before the click that closes the
    // dialog.
    QStringList shownRows, shownFaults, shownWarnings;
    bool addable = true;
    Gui::ModalScript script;
    const auto texts = [](QListWidget *list) {
        QStringList all;
        for (int i = 0; i < list->count(); ++i)
            all << list->item(i)->text();
        return all;
    };
    script.then([&](QWidget *w) {
        auto *dialog = qobject_cast<ImportDialog *>(w);
        QVERIFY(dialog);
        shownRows = rowsOf(dialog->findChild<QTableWidget *>("rows")->model(), {0, 1, 2, 3});
        shownFaults = texts(dialog->findChild<QListWidget *>("faults"));
        shownWarnings = texts(dialog->findChild<QListWidget *>("warnings"));
        auto *add = dialog->findChild<QPushButton *>("add");
        addable = add->isEnabled();
        // A person clicks where they can: "Aggiungi" when it is on, else "Annulla".
        Gui::click(addable ? add : Gui::button(dialog, QStringLiteral("Annulla")));
    });
    c.window->classPage()->importFile(path);
    QVERIFY(script.finished());
    QCOMPARE(shownRows, rows);
    QCOMPARE(shownFaults, faults);
    QCOMPARE(shownWarnings, warnings);
    QCOMPARE(addable, faults.isEmpty());

    const QVariantList names =
        c.fx.columnPrimary(QStringLiteral("SELECT NomeAlunno FROM ") + Students);
    // The first twenty names are the class the register was made with, so mid(20) leaves those
    // this import added: none after a fault, even for the sound lines of that file.
    QCOMPARE(names.mid(20), QVariant(added).toList());
    auto *table = c.window->classPage()->findChild<QTableWidget *>("classTable");
    QCOMPARE(table->rowCount(), 20 + added.size());
    if (!added.isEmpty())
        QCOMPARE(table->item(table->rowCount() - 1, 1)->text(), added.back());
}

// The forms for one and for several differ in Italian, on the button and in the note. Both imports
// go into the same register, so the second file uses codes the first has not taken.
void TestConsole::importedCount()
{
    Console c(false);
    QVERIFY(c.opened);
    QTemporaryDir dir;
    auto *note = c.window->classPage()->findChild<QLabel *>("note");
    const struct
    {
        QByteArray csv;
        QString button;
        QString note;
    } cases[] = {
        {"NomeAlunno;IdAlunno\nVerdi Anna;201\n", "Aggiungi 1 studente", "1 studente aggiunto"},
        {"NomeAlunno;IdAlunno\nNeri Carlo;202\nBlu Ada;203\n", "Aggiungi 2 studenti",
         "2 studenti aggiunti"},
    };
    for (const auto &k : cases) {
        QString button;
        Gui::ModalScript script;
        script.then([&](QWidget *w) {
            auto *add = w->findChild<QPushButton *>("add");
            button = add->text();
            Gui::click(add);
        });
        c.window->classPage()->importFile(writeFile(dir, QStringLiteral("c.csv"), k.csv));
        QVERIFY(script.finished());
        QCOMPARE(button, k.button);
        QCOMPARE(note->text(), k.note);
    }
    // Each import in the log, with who made it.
    QCOMPARE(consoleLog.size(), 2);
    QVERIFY2(consoleLog[1].startsWith(osUser() + QStringLiteral(": importa la classe da ")) &&
                 consoleLog[1].contains(QStringLiteral("(2 studenti aggiunti)")),
             qPrintable(consoleLog[1]));
}

void TestConsole::renameStudent()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    auto *table = c.window->classPage()->findChild<QTableWidget *>("classTable");
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("Bianchi Niccolò"));
    // Row 2 is the third student, code 103. renameSelected() acts on the selected row and puts up
    // its dialog before it returns, so both the selection and the script come first.
    table->selectRow(2);
    Gui::ModalScript script;
    script.then([](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>();
        QCOMPARE(edit->text(), QStringLiteral("Bianchi Niccolò"));
        edit->setText(QStringLiteral("Bianchi Nicola"));
        Gui::click(Gui::button(w, QStringLiteral("OK")));
    });
    c.window->classPage()->renameSelected();
    QVERIFY(script.finished());
    QCOMPARE(c.fx.columnPrimary(QStringLiteral("SELECT NomeAlunno FROM ") + Students +
                                QStringLiteral(" WHERE IdAlunno = 103")),
             QVariantList{"Bianchi Nicola"});
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("Bianchi Nicola"));
}

void TestConsole::removeStudent()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    // The stored result gives the removal something to spare: the row must still be there at the
    // end, though its student is not.
    c.fx.execPrimary({result(103, 100, QStringLiteral("7"), AllRight)});
    auto *table = c.window->classPage()->findChild<QTableWidget *>("classTable");
    table->selectRow(2);
    const QString inClass = QStringLiteral("SELECT IdAlunno FROM ") + Students +
                            QStringLiteral(" WHERE IdAlunno = 103");
    // Enter keeps the student.
    MessageBox::presetAnswers({});
    Gui::ModalScript script;
    // Return presses the default button, so this proves that the default is the one that changes
    // nothing.
    script.then([](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); });
    c.window->classPage()->removeSelected();
    QVERIFY(script.finished());
    QCOMPARE(c.fx.columnPrimary(inClass), QVariantList{103});

    MessageBox::presetAnswers({MessageBox::Answer::Yes});
    c.window->classPage()->removeSelected();
    QVERIFY2(boxes.back().startsWith(QStringLiteral("Togliere Bianchi Niccolò (codice 103)")),
             qPrintable(boxes.back()));
    QCOMPARE(c.fx.columnPrimary(inClass), QVariantList{});
    QCOMPARE(table->rowCount(), 19);
    // The class keeps its order; the result stays, as one of no student in the class.
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("Esposito Mattia"));
    QCOMPARE(c.fx.columnPrimary(QStringLiteral("SELECT Punteggio FROM Valutazioni")),
             QVariantList{100});
    // Rows 0 to 18 are the nineteen students left; row 19 is the result of code 103, shown without
    // a name. It is not counted as handed in, hence 0 of 19.
    ResultsPage *page = c.showResults();
    // Handed in counts the class only.
    QTRY_COMPARE(page->handedInText(), QStringLiteral("0 di 19 consegnate"));
    QCOMPARE(page->table()->model()->index(19, 0).data().toString(),
             QStringLiteral("(non in classe)"));
    // One line for two calls: the removal that was declined leaves no trace in the log.
    QCOMPARE(consoleLog.size(), 1);
    QVERIFY2(consoleLog[0].contains(QStringLiteral("toglie lo studente 103 dalla classe")),
             qPrintable(consoleLog[0]));
}

void TestConsole::newRegisterFromAnEmptyDesk()
{
    RegisterFixture fx; // no register anywhere yet, the share mounted
    QVERIFY(QDir().mkpath(QFileInfo(fx.primaryFile()).absolutePath()));
    MainWindow w;
    w.show();
    w.openAtStart(QString());
    // A first start is no error: the desk offers to make the register.
    QCOMPARE(boxes, QStringList{});
    auto *desk = w.shown();
    // shown() is the desk while no register is open and pages() once one is; comparing the two
    // tells which state the window is in.
    QVERIFY(desk != w.pages());
    QVERIFY2(desk->findChild<QLabel *>("reason")->text().contains(fx.primaryFile()),
             qPrintable(desk->findChild<QLabel *>("reason")->text()));

    // Where the students' program looks, with the demo class.
    QString suggested;
    Gui::ModalScript script;
    script.then([&](QWidget *dialog) {
        QVERIFY(qobject_cast<NewRegisterDialog *>(dialog));
        suggested = dialog->findChild<QLineEdit *>("path")->text();
        auto *demo = dialog->findChild<QCheckBox *>("demo");
        // A check box reacts to clicks on its box and label, not on the empty space to their
        // right, so the click goes 8 pixels from the left edge rather than to the centre of a
        // widget that may be wider.
        QTest::mouseClick(demo, Qt::LeftButton, {}, QPoint(8, demo->height() / 2));
        Gui::click(Gui::button(dialog, QStringLiteral("Crea")));
    });
    Gui::click(desk->findChild<QPushButton *>("new"));
    QVERIFY(script.finished());
    QCOMPARE(suggested, fx.primaryFile());
    QVERIFY(QFile::exists(fx.primaryFile()));
    QCOMPARE(w.shown(), w.pages());
    QCOMPARE(w.access().source, fx.primaryFile());
    // Twenty students and three tests are what the demo box adds; the second register below, made
    // without it, has none of either.
    QCOMPARE(w.classPage()->findChild<QTableWidget *>("classTable")->rowCount(), 20);
    QCOMPARE(w.testsPage()->tests().size(), 3);
    QCOMPARE(ConsoleAccess::recent().front(), fx.primaryFile());
    QCOMPARE(consoleLog.size(), 1);
    QCOMPARE(consoleLog[0],
             osUser() + QStringLiteral(": crea un registro con la classe di prova, registro ") +
                 fx.primaryFile());

    // An empty one from the menu, elsewhere: it opens in place of the first.
    QTemporaryDir dir;
    const QString second = dir.filePath(QStringLiteral("5B.mdb"));
    script.then([&](QWidget *dialog) {
        suggested = dialog->findChild<QLineEdit *>("path")->text();
        auto *path = dialog->findChild<QLineEdit *>("path");
        path->setFocus();
        path->setText(second);
        // Return in the path field takes the place of a click on "Crea", so the keyboard way is
        // covered too.
        QTest::keyClick(path, Qt::Key_Return);
    });
    w.newRegister();
    QVERIFY(script.finished());
    QCOMPARE(suggested, QString()); // this computer's is there now
    QCOMPARE(w.access().source, second);
    QCOMPARE(w.classPage()->findChild<QTableWidget *>("classTable")->rowCount(), 0);
    QCOMPARE(w.testsPage()->tests().size(), 0);
}

void TestConsole::newRegisterRefused_data()
{
    QTest::addColumn<QString>("path"); // "@" is the test's own folder
    QTest::addColumn<QString>("box");
    QTest::newRow("a file that exists") << "@/gia.mdb"
                                        << "Il file «@/gia.mdb» esiste già";
    QTest::newRow("a folder that does not") << "@/manca/nuovo.mdb"
                                            << "La cartella «@/manca» non esiste";
    // On Linux /proc is kept by the kernel and takes no new files from anyone, so this fails even
    // for a user with all rights.
    QTest::newRow("a folder nothing can be made in")
        << "/proc/nuovo.mdb"
        << "Impossibile creare il registro «/proc/nuovo.mdb»: ";
}

void TestConsole::newRegisterRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, box);
    QTemporaryDir dir;
    // The temporary folder is made anew for each data row, so its path is unknown when the data
    // are built. The mark is replaced in the expected message as well, since the message repeats
    // the path.
    path.replace(u'@', dir.path());
    box.replace(u'@', dir.path());
    writeFile(dir, QStringLiteral("gia.mdb"), "qualcosa");
    MainWindow w;
    w.show();
    // Refused, the dialog stays with what was typed; then "Annulla".
    QString kept;
    Gui::ModalScript script;
    // One step does it all: the refusal box is answered from the presets of init(), so after
    // "Crea" the dialog is still open and the step can read the path and press "Annulla".
    script.then([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("path")->setText(path);
        Gui::click(Gui::button(dialog, QStringLiteral("Crea")));
        kept = dialog->findChild<QLineEdit *>("path")->text();
        Gui::click(Gui::button(dialog, QStringLiteral("Annulla")));
    });
    w.newRegister();
    QVERIFY(script.finished());
    QCOMPARE(kept, path);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(box), qPrintable(boxes[0]));
    QCOMPARE(w.access().source, QString());
    QCOMPARE(QFile(dir.filePath(QStringLiteral("gia.mdb"))).size(), 8); // untouched
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("manca"))));
    QCOMPARE(consoleLog.size(), 1);
    QVERIFY2(consoleLog[0].contains(QStringLiteral("non riuscito")), qPrintable(consoleLog[0]));
}

void TestConsole::lockSwitchAndNewTest()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    auto *table = c.window->testsPage()->findChild<QTableWidget *>("testsTable");
    QCOMPARE(rowsOf(table->model(), {0, 2, 3, 4}),
             (QStringList{"312|120|4|no", "313|124|7|sì", "314|126|2|no"}));
    const QString locked =
        QStringLiteral("SELECT IdVerifica FROM Verifiche WHERE bloccato ORDER BY IdVerifica");
    // The switch of 312 on, as the check box's click sets it, then 313 off.
    table->item(0, 4)->setCheckState(Qt::Checked);
    QCOMPARE(c.fx.columnPrimary(locked), (QVariantList{312, 313}));
    table->item(1, 4)->setCheckState(Qt::Unchecked);
    QCOMPARE(c.fx.columnPrimary(locked), QVariantList{312});
    // The register is read at once after each click, while the table's text is waited for, as it
    // may follow a moment later.
    QTRY_COMPARE(rowsOf(table->model(), {0, 4}), (QStringList{"312|sì", "313|no", "314|no"}));

    // A code that is not three digits is refused and the dialog stays for
    // another; then the test is added, unlocked.
    MessageBox::presetAnswers({MessageBox::Answer::Ok});
    Gui::ModalScript script;
    // fill() returns a step for the script. The code is captured by value, because the step runs
    // later, when the argument of fill() no longer exists.
    auto fill = [](const QString &code) {
        return [code](QWidget *w) {
            w->findChild<QLineEdit *>("code")->setText(code);
            w->findChild<QLineEdit *>("title")->setText(QStringLiteral("Officina: auto e pezzi"));
            w->findChild<QSpinBox *>("page")->setValue(130);
            w->findChild<QSpinBox *>("number")->setValue(3);
            Gui::click(Gui::button(w, QStringLiteral("Aggiungi")));
        };
    };
    // Two steps, one for each try: the first code, of two digits, is refused, and the form is then
    // filled again in full with a code of three.
    script.then(fill(QStringLiteral("31"))).then(fill(QStringLiteral("315")));
    c.window->testsPage()->addTest();
    QVERIFY(script.finished());
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QStringLiteral("Il codice della verifica è di tre cifre")),
             qPrintable(boxes[0]));
    QCOMPARE(c.fx.columnPrimary(QStringLiteral("SELECT nome || '|' || pagina || '|' || numero "
                                               "FROM Verifiche WHERE IdVerifica = 315 AND NOT "
                                               "bloccato")),
             QVariantList{"Officina: auto e pezzi|130|3"});
    QCOMPARE(table->rowCount(), 4);
}

void TestConsole::editAndDeleteTest()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    // Test 312 gets a result and 314 has none, which decides below that the first is refused and
    // the second can be deleted.
    c.fx.execPrimary({result(103, 100, QStringLiteral("7"), AllRight)});
    TestsPage *page = c.window->testsPage();
    auto *table = page->findChild<QTableWidget *>("testsTable");
    const QString tests = QStringLiteral("SELECT IdVerifica || '|' || nome || '|' || pagina || "
                                         "'|' || numero FROM Verifiche ORDER BY IdVerifica");

    // 313 corrected: its code cannot change, the rest can.
    table->selectRow(1);
    Gui::ModalScript script;
    bool codeFixed = false;
    script.then([&](QWidget *dialog) {
        codeFixed = dialog->findChild<QLineEdit *>("code")->isReadOnly();
        dialog->findChild<QLineEdit *>("title")->setText(QStringLiteral("Biblioteca"));
        dialog->findChild<QSpinBox *>("page")->setValue(125);
        Gui::click(Gui::button(dialog, QStringLiteral("Salva")));
    });
    page->editSelected();
    QVERIFY(script.finished());
    QVERIFY(codeFixed);
    QCOMPARE(c.fx.columnPrimary(tests)[1], QVariant("313|Biblioteca|125|7"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Biblioteca"));

    // 312 has a result: refused, nothing asked.
    table->selectRow(0);
    page->deleteSelected();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(QStringLiteral("ha un risultato nel registro")),
             qPrintable(boxes[0]));
    // 314 has none: No keeps it, Yes deletes it.
    table->selectRow(2);
    // Two answers for the two calls to come. The first leaves three tests in the register, the
    // second two.
    MessageBox::presetAnswers({MessageBox::Answer::No, MessageBox::Answer::Yes});
    page->deleteSelected();
    QCOMPARE(c.fx.columnPrimary(tests).size(), 3);
    table->selectRow(2);
    page->deleteSelected();
    QVERIFY2(boxes.back().startsWith(QStringLiteral("Eliminare la verifica 314")),
             qPrintable(boxes.back()));
    QCOMPARE(c.fx.columnPrimary(tests),
             (QVariantList{"312|Catasto dei terreni: terreni, proprietari, comuni e colture|120|4",
                           "313|Biblioteca|125|7"}));
    QCOMPARE(table->rowCount(), 2);
    // The list of tests on the results page must follow the deletion, or it would still offer 314.
    QCOMPARE(c.window->resultsPage()->findChild<QComboBox *>("test")->count(), 2);
    // Four actions, two lines: the correction and the deletion. The refused and the declined
    // deletion are not logged.
    QCOMPARE(consoleLog.size(), 2);
    QVERIFY(consoleLog[0].contains(QStringLiteral(": modifica la verifica 313, ")));
    QVERIFY(consoleLog[1].contains(QStringLiteral(": elimina la verifica 314, ")));
    // On the server the line also gives the database role after the user's name; a register file
    // has no roles.
    if (server)
        QVERIFY2(consoleLog[0].startsWith(osUser() + QStringLiteral(" (ruolo ")),
                 qPrintable(consoleLog[0]));
}

void TestConsole::attachAndExportExercise()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    TestsPage *page = c.window->testsPage();
    auto *table = page->findChild<QTableWidget *>("testsTable");
    QTemporaryDir tmp;
    QString folder;
    // Takes the place of the folder dialog. It holds folder by reference, so press() can change
    // the answer before each click.
    TestsPage::setFolderChooser([&](const QString &) { return folder; });
    // boxes is emptied on every press, so a later size of 1 speaks of that press alone.
    auto press = [&](int row, const char *button, const QString &dir) {
        table->selectRow(row);
        folder = dir;
        boxes.clear();
        Gui::click(page->findChild<QPushButton *>(button));
    };
    // The exit code of registro's own check, 0 when the pack is sound: the console's export is
    // judged by another program.
    auto checks = [](const QString &dir) {
        return QProcess::execute(QStringLiteral(REGISTRO_EXE),
                                 {QStringLiteral("check-exercise"), dir});
    };
    const TeacherRegister::Access access(c.source);
    // The demo's 313 comes with the sample as its pack: without it here.
    c.fx.execPrimary({QStringLiteral("DELETE FROM Esercizi")});

    // 312's built-in exercise, the template of a new one.
    const QString model = tmp.filePath(QStringLiteral("modello"));
    press(0, "exportExercise", model);
    QCOMPARE(checks(model), 0);

    // A copy with one design broken: its fault shown, nothing stored.
    const QString broken = tmp.filePath(QStringLiteral("rotto"));
    press(0, "exportExercise", broken);
    QFile design(broken + QStringLiteral("/frmdomanda2.ui"));
    // Truncating first leaves only the unclosed XML written next, so this design cannot be parsed.
    // The box must name the file at fault.
    QVERIFY(design.open(QIODevice::WriteOnly | QIODevice::Truncate));
    design.write("<ui version=\"4.0\"><widget class=\"QWidget\"");
    design.close();
    press(1, "attachExercise", broken);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(QStringLiteral("frmdomanda2.ui:")), qPrintable(boxes[0]));
    QCOMPARE(TeacherExercises::testsWithPack(access), QList<qint32>{});

    // The sample pack, for 313 that has no results.
    press(1, "attachExercise", QStringLiteral(SAMPLE_PACK));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(QStringLiteral("messo nel registro per la verifica 313")),
             qPrintable(boxes[0]));
    QCOMPARE(TeacherExercises::testsWithPack(access), QList<qint32>{313});
    QVERIFY(consoleLog.back().contains(QStringLiteral(": allega un esercizio alla verifica 313")));

    // Its stored pack exported again passes the check.
    const QString copy = tmp.filePath(QStringLiteral("copia313"));
    press(1, "exportExercise", copy);
    QCOMPARE(checks(copy), 0);

    // Once 313 has a result its exercise stays.
    c.fx.execPrimary({result(103, 100, QStringLiteral("7"), AllRight, 313)});
    // The copy has just passed the check, so the refusal comes from the result stored for 313 and
    // not from a fault in the pack.
    press(1, "attachExercise", copy);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(QStringLiteral("ha già dei risultati")), qPrintable(boxes[0]));
    QCOMPARE(TeacherExercises::storedPack(access, 313)->code, QStringLiteral("313"));
}

// The sample 313 tried as its class sits it: a question answered rightly, one
// left by the close box, the score they make, and nothing stored anywhere.
void TestConsole::previewInPractice()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    TestsPage *page = c.window->testsPage();
    auto *tests = page->findChild<QTableWidget *>("testsTable");
    const QString stored = QStringLiteral("SELECT count(*) FROM Valutazioni");
    const QVariantList before = c.fx.columnPrimary(stored);

    QStringList shown;   // the questions, as the list names them
    QStringList points;  // the list's points after each window
    QStringList scores;  // the score line after each window
    QStringList windows; // the question windows' names, as opened
    bool penaltyMarked = false;
    const auto dialogOf = [](QWidget *w) { return qobject_cast<PreviewDialog *>(w); };
    // Each call adds one entry to points and one to scores, so the four entries checked at the end
    // are the four times the dialog came to the front: at first and after each of the three
    // question windows.
    const auto readDialog = [&](QWidget *w) {
        auto *list = w->findChild<QTableWidget *>("previewTable");
        points << rowsOf(list->model(), {4}).join(u',');
        scores << w->findChild<QLabel *>("previewScore")->text();
        return list;
    };
    Gui::ModalScript script;
    script
        .then([&](QWidget *w) {
            QVERIFY(dialogOf(w));
            QCOMPARE(w->windowTitle(), QStringLiteral("Anteprima della verifica 313"));
            shown = rowsOf(readDialog(w)->model(), {0, 2, 3});
            // Return opens the first question.
            QTest::keyClick(w, Qt::Key_Return);
        })
        .then([&](QWidget *w) {
            windows << w->objectName();
            // The teacher's spot does nothing here: no panel to count on.
            Gui::doubleClick(w->findChild<QLabel *>("lblPenalita"));
            penaltyMarked = Forms::isLoaded<frmPenalità>() || Forms::isLoaded<frmValutazione>();
            Gui::click(w->findChild<QAbstractButton *>("Option2_0")); // "4", the right one
            Gui::click(w->findChild<QAbstractButton *>("cmdOK"));
        })
        .then([&](QWidget *w) {
            QVERIFY(dialogOf(w));
            // The next question is the one picked; a double click opens it.
            auto *list = readDialog(w);
            QCOMPARE(list->currentRow(), 1);
            // A double click reaches a program as a click and then a second press, so both are
            // sent, at the middle of the first cell of row 1.
            const QPoint cell = list->visualItemRect(list->item(1, 0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
        })
        .then([&](QWidget *w) {
            windows << w->objectName();
            // The close box counts as an answer with nothing chosen: the question gets 0 of 7 and
            // not a blank.
            Gui::pressCloseBox(w); // confirms nothing chosen
        })
        .then([&](QWidget *w) {
            QVERIFY(dialogOf(w));
            readDialog(w);
            // Question 1 again, made afresh: its answer is not kept.
            auto *list = w->findChild<QTableWidget *>("previewTable");
            list->selectRow(0);
            QTest::keyClick(w->findChild<QPushButton *>("openQuestion"), Qt::Key_Space);
        })
        .then([&](QWidget *w) {
            windows << w->objectName();
            // The earlier right answer must not be ticked. Choosing a wrong one then replaces the
            // 2 points by 0, which shows that the latest try counts and not the best.
            QVERIFY(!w->findChild<QAbstractButton *>("Option2_0")->isChecked());
            Gui::click(w->findChild<QAbstractButton *>("Option1_0")); // "3", wrong
            Gui::click(w->findChild<QAbstractButton *>("cmdOK"));
        })
        .then([&](QWidget *w) {
            readDialog(w);
            Gui::click(Gui::button(w, QStringLiteral("Chiudi")));
        });
    tests->selectRow(1);
    Gui::click(page->findChild<QPushButton *>("previewExercise"));
    QVERIFY(script.finished());

    // The last field is the weight: 2, 7, 9, 4 and 12 make the 34 of the score line.
    QCOMPARE(shown, (QStringList{"1|una risposta tra più|2", "2|una risposta per riga|7",
                                 "3|una risposta per riga|9", "4|nomi sull'immagine|4",
                                 "5|voci da spostare|12"}));
    QCOMPARE(windows, (QStringList{"frmDomanda1", "frmDomanda2", "frmDomanda1"}));
    QVERIFY(!penaltyMarked);
    QCOMPARE(points, (QStringList{",,,,", "2 su 2,,,,", "2 su 2,0 su 7,,,", "0 su 2,0 su 7,,,"}));
    // 2 of 34 is 5.88 in a hundred, shown as 6. The second question's 0 leaves it unchanged, and
    // the wrong second try at question 1 brings it back to 0.
    QCOMPARE(
        scores,
        (QStringList{"Punti 0 su 34: punteggio 0 su 100.", "Punti 2 su 34: punteggio 6 su 100.",
                     "Punti 2 su 34: punteggio 6 su 100.", "Punti 0 su 34: punteggio 0 su 100."}));
    // Nothing stored, nothing kept of the run, no window left behind.
    QCOMPARE(c.fx.columnPrimary(stored), before);
    // The preview must leave the run's answers empty, since registraRisultato() stores this string
    // with a result.
    QVERIFY(Module1::StringaSoluzione.isEmpty());
    for (Form *f : Forms::loaded())
        QVERIFY2(!f->objectName().startsWith(QLatin1String("frmDomanda")),
                 qPrintable(f->objectName()));
}

void TestConsole::pendingDelivered()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    {
        // The student program keeps its queue under its own name; the
        // console, another program, starts on that folder.
        const QString console = QCoreApplication::applicationName();
        // The default folder depends on the application's name, so the name is changed while the
        // queue is made and put back before the dialog opens. The dialog must find the student
        // program's folder under the console's own name.
        QCoreApplication::setApplicationName(QStringLiteral("VuvaDuruzozaziv"));
        Pending::Queue kept(Pending::Queue::defaultFolder());
        kept.add({105, 312, QDate::currentDate().addDays(-1), 12, QStringLiteral("3"),
                  NothingChosen, QStringLiteral("Fabbri Noemi")},
                 {});
        QCoreApplication::setApplicationName(console);
        PendingDialog here(c.window->access(), c.window.get());
        QCOMPARE(rowsOf(here.findChild<QTableWidget *>("pendingTable")->model(), {1, 5}),
                 QStringList{"105|12"});
        // This queue lies in the default folder, not in a temporary one, so its file is removed
        // here to keep the entry from later cases.
        QVERIFY(QFile::remove(kept.file()));
    }
    // Score 40 from computer 8 is in the register already; the kept result for the same student
    // has 55 and computer 9, so it is easy to see which of the two survives.
    c.fx.execPrimary({result(104, 40, QStringLiteral("8"), onlyFirstRight())});
    // A computer kept two results: one the register has not, and one for a
    // student who has another there.
    QTemporaryDir folder;
    Pending::Queue queue(folder.path());
    queue.add({103, 312, QDate::currentDate().addDays(-1), 91, QStringLiteral("7"), AllRight,
               QStringLiteral("Bianchi Niccolò")},
              {});
    queue.add({104, 312, QDate::currentDate().addDays(-1), 55, QStringLiteral("9"),
               onlyFirstRight(), QStringLiteral("Esposito Mattia")},
              {});

    PendingDialog dialog(c.window->access(), c.window.get());
    dialog.setFolder(folder.path());
    auto *table = dialog.findChild<QTableWidget *>("pendingTable");
    QCOMPARE(rowsOf(table->model(), {0, 1, 2, 3, 5}),
             (QStringList{"in attesa|103|Bianchi Niccolò|312|91",
                          "in attesa|104|Esposito Mattia|312|55"}));
    Gui::click(dialog.findChild<QPushButton *>("deliver"));
    // Code 103 has arrived with its 91 points. Code 104 still has 40 and computer 8: delivery does
    // not overwrite a stored result, even with a higher score.
    QCOMPARE(c.fx.columnPrimary(QStringLiteral("SELECT IdAlunno || '|' || Punteggio || '|' || "
                                               "NumComputer FROM Valutazioni ORDER BY IdAlunno")),
             (QVariantList{"103|91|7", "104|40|8"}));
    QCOMPARE(dialog.findChild<QLabel *>("summary")->text(),
             QStringLiteral("1 consegnati, 1 messi da parte perché già nel registro, 0 ancora in "
                            "attesa."));
    // The delivered entry leaves the list, the other stays marked as already in the register. As
    // nothing is waiting any more, the button is off.
    QCOMPARE(rowsOf(table->model(), {0, 1}), QStringList{"già nel registro|104"});
    QVERIFY(!dialog.findChild<QPushButton *>("deliver")->isEnabled());
    QCOMPARE(consoleLog.size(), 1);
    QVERIFY(consoleLog[0].contains(QStringLiteral(": consegna i risultati conservati in ")));
}

void TestConsole::resultsOfAClassWithSomeMissing()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    // Four rows for four situations: two students of the class, one code outside it, and one
    // result of another test, 313. The last must not show under 312, so code 101 counts there as
    // not handed in.
    c.fx.execPrimary({result(103, 100, QStringLiteral("7"), AllRight),
                      result(110, 0, QStringLiteral("2"), NothingChosen),
                      result(999, 45, QStringLiteral("altro"), onlyFirstRight()),
                      result(101, 80, QStringLiteral("3"), AllRight, 313)});
    ResultsPage *page = c.showResults();
    page->chooseTest(312);
    QTRY_COMPARE(page->handedInText(), QStringLiteral("2 di 20 consegnate"));
    QCOMPARE(c.window->windowTitle(),
             QStringLiteral("Registro delle verifiche - verifica 312: 2 di 20 consegnate"));

    QTableView *view = page->table();
    // Twenty students, each with a row whether or not they handed in, and one more for code 999.
    QCOMPARE(view->model()->rowCount(), 21);
    const QStringList rows = rowsOf(view->model(), {0, 1, 2, 3, 4, 5, 6, 7});
    QCOMPARE(rows[0], QStringLiteral("Rossi Giulia|101|no|||||"));
    // Each question as points over its weight; the stored answer beside it.
    QCOMPARE(rows[2], QStringLiteral("Bianchi Niccolò|103|sì|2026-12-18|100|7|2/2|7/7"));
    QCOMPARE(rows[9], QStringLiteral("Moretti Luca|110|sì|2026-12-18|0|2|0/2|0/7"));
    QCOMPARE(rows[20], QStringLiteral("(non in classe)|999|sì|2026-12-18|45|altro|2/2|0/7"));
    QCOMPARE(view->model()->index(2, 7).data(Qt::ToolTipRole).toString(), AllRightAnswers[1]);
    // Of the class only: (100 + 0) / 2 is 50. With the 45 of code 999 the mean would be 48,3 and
    // the median 45.
    QCOMPARE(page->summaryText(),
             QStringLiteral("Media 50,0 · mediana 50,0 · massimo 100 · minimo 0"));

    // Sorted by score from its header, highest first.
    auto *header = view->horizontalHeader();
    // sectionViewportPosition() allows for scrolling; 5 pixels more put the click inside the
    // heading of column 4, the score.
    const QPoint score(header->sectionViewportPosition(4) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, score);
    // The first click on a column may sort either way, so the click is repeated if the order came
    // out ascending.
    if (header->sortIndicatorOrder() == Qt::AscendingOrder)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, score);
    // 100, 45 and 0: code 999 is sorted among the others, and the students without a score come
    // after the lowest one.
    QCOMPARE(rowsOf(view->model(), {1}).mid(0, 3), (QStringList{"103", "999", "110"}));
    // By a question's points, as numbers: 7/7 above 0/7, those who have not
    // handed in below.
    const QPoint second(header->sectionViewportPosition(7) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
    if (header->sortIndicatorOrder() == Qt::AscendingOrder)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(rowsOf(view->model(), {7}).mid(0, 4), (QStringList{"7/7", "0/7", "0/7", ""}));

    // A name typed in the search box leaves its rows only, in any case.
    auto *search = page->findChild<QLineEdit *>(QStringLiteral("search"));
    QTest::keyClicks(search, QStringLiteral("MORET"));
    QCOMPARE(rowsOf(view->model(), {0}), QStringList{"Moretti Luca"});
    search->clear();
    QCOMPARE(view->model()->rowCount(), 21);

    // A result stored meanwhile shows at the next reading, with no input.
    c.fx.execPrimary({result(104, 57, QStringLiteral("5"), onlyFirstRight())});
    QTRY_COMPARE_WITH_TIMEOUT(page->handedInText(), QStringLiteral("3 di 20 consegnate"), 2000);
    // Code 104 had a row already, so the count of handed-in tests grows and the number of rows
    // does not.
    QCOMPARE(view->model()->rowCount(), 21);

    // The export is the file registro results writes.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("risultati.csv"));
    QVERIFY(page->exportTo(file));
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    // Byte for byte the same as the command-line program's output. The next check keeps two empty
    // outputs from passing as equal.
    QCOMPARE(bytes, c.registro({QStringLiteral("results"), c.source, QStringLiteral("312")}));
    QVERIFY(bytes.contains("Esposito Mattia"));
}

void TestConsole::deleteAfterConfirmation()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    c.fx.execPrimary({result(103, 100, QStringLiteral("7"), AllRight),
                      result(104, 40, QStringLiteral("8"), onlyFirstRight())});
    ResultsPage *page = c.showResults();
    QTRY_COMPARE(page->handedInText(), QStringLiteral("2 di 20 consegnate"));
    const QString rows = QStringLiteral("SELECT IdAlunno FROM Valutazioni ORDER BY IdAlunno");

    page->table()->selectRow(rowOf(page->table(), QStringLiteral("Bianchi Niccolò")));
    MessageBox::presetAnswers({MessageBox::Answer::No});
    page->deleteSelected();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(QStringLiteral("Bianchi Niccolò")) &&
                 boxes[0].contains(QStringLiteral("verifica 312 «Catasto dei terreni")),
             qPrintable(boxes[0]));
    QCOMPARE(c.fx.columnPrimary(rows), (QVariantList{103, 104}));

    // The real box: Enter keeps the result.
    Gui::ModalScript script;
    script.then([](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); });
    // The answer given above is used up, so the real box appears here and the script presses
    // Return on it.
    page->deleteSelected();
    QVERIFY(script.finished());
    QCOMPARE(c.fx.columnPrimary(rows), (QVariantList{103, 104}));

    MessageBox::presetAnswers({MessageBox::Answer::Yes});
    page->deleteSelected();
    QCOMPARE(c.fx.columnPrimary(rows), QVariantList{104});
    // Compared without waiting, so the page must have read the register again before
    // deleteSelected() returned, not at its next interval.
    QCOMPARE(page->handedInText(), QStringLiteral("1 di 20 consegnate"));
    QCOMPARE(page->table()->model()->index(rowOf(page->table(), "Bianchi Niccolò"), 2).data(),
             QVariant("no"));

    // A student who has not handed in has nothing to delete: no question.
    boxes.clear();
    MessageBox::presetAnswers({MessageBox::Answer::Ok});
    // The student's row is still in the table, with nothing handed in. OK answers a notice that
    // asks for a choice, not a question about deleting.
    page->deleteSelected();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].startsWith(QStringLiteral("Scegliete")));
    QCOMPARE(c.fx.columnPrimary(rows), QVariantList{104});
}

void TestConsole::chartValues()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    // Four results: two all right, one with question 1 only, one with nothing.
    c.fx.execPrimary({result(101, 100, QStringLiteral("1"), AllRight),
                      result(102, 97, QStringLiteral("2"), AllRight),
                      result(103, 6, QStringLiteral("3"), onlyFirstRight()),
                      result(104, 0, QStringLiteral("4"), NothingChosen)});
    ResultsPage *page = c.showResults();
    QTRY_COMPARE(page->handedInText(), QStringLiteral("4 di 20 consegnate"));
    const ClassResults::Chart chart = page->chart()->chart();
    QCOMPARE(chart.results, 4);
    // The share of the four results with full points on each question: three of four for the
    // first, 0.75, and two of four for the next three. The fifth has no value, which is not the
    // same as 0.
    QCOMPARE(chart.fullyRight, (QList<std::optional<double>>{0.75, 0.5, 0.5, 0.5, std::nullopt}));
    // Ten groups of ten points: 6 and 0 fall in the first, 97 and 100 in the last, which also
    // takes the full score.
    QCOMPARE(chart.scores, (QList<int>{2, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
}

void TestConsole::detailAgainstTheKey()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    c.fx.execPrimary({result(103, 54, QStringLiteral("7"), PartlyRight)});
    ResultsPage *page = c.showResults();
    QTRY_COMPARE(page->handedInText(), QStringLiteral("1 di 20 consegnate"));
    const int row = rowOf(page->table(), QStringLiteral("Bianchi Niccolò"));
    // The points add up to 19 of 35, which is 54 in a hundred, the score given to the row.
    QCOMPARE(rowsOf(page->table()->model(), {6, 7, 8, 9, 10})[row],
             QStringLiteral("0/2|3/7|6/9|1/4|9/13"));

    // A double click on the row opens the student's detail.
    page->table()->selectRow(row);
    QTableView *view = page->table();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    StudentDetail *detail = page->findChild<StudentDetail *>();
    QVERIFY(detail);
    QTRY_VERIFY(detail->isVisible());
    const QString text = detail->text()->toPlainText().simplified();
    // Each row as chosen, the key, and whether it is right.
    for (const char *expected :
         {"Domanda 1: 0/2 punti Riga Risposta data Risposta giusta Giusta Risposta 5 4 no",
          "Domanda 2: 3/7 punti", "Rendita Attributo Attributo sì",
          "Codice Fiscale — Attributo non data", "Proprietario Attributo Entità no",
          "Domanda 3: 6/9 punti", "TERRENO-COMUNE — N : M non data",
          "PROPRIETARIO-TERRENO N : M N : M sì", "Elenco 3 COMUNE COMUNE sì",
          "Elenco 4 COMUNE PROPRIETARIO no", "Domanda 5: 9/13 punti", "non dicono in quale entità"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + (u'\n' + text)));
    // The stored string, whole.
    QVERIFY(detail->text()->toPlainText().contains(PartlyRight));

    // Escape closes it, as any dialog.
    QTest::keyClick(detail, Qt::Key_Escape);
    // Closing must destroy the dialog, not just hide it. That can happen a moment later in the
    // event loop, so it is waited for; the old pointer must not be used after this.
    QTRY_VERIFY(!page->findChild<StudentDetail *>());

    // A student who has not handed in: the detail says so.
    page->table()->selectRow(rowOf(page->table(), QStringLiteral("Rossi Giulia")));
    detail = page->showDetail();
    QVERIFY(detail->text()->toPlainText().contains(QStringLiteral("Nessun risultato registrato")));
    detail->close();
}

void TestConsole::newAttemptKeepsTheFirst()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    c.fx.execPrimary({result(103, 100, QStringLiteral("7"), AllRight),
                      result(104, 54, QStringLiteral("8"), PartlyRight)});
    ResultsPage *page = c.showResults();
    QTRY_COMPARE(page->handedInText(), QStringLiteral("2 di 20 consegnate"));
    const QString stored = QStringLiteral("SELECT IdAlunno FROM Valutazioni ORDER BY IdAlunno");
    const QString history = QStringLiteral(
        "SELECT IdAlunno || '|' || Tentativo || '|' || Punteggio FROM ValutazioniPrecedenti");

    // The button, and No: nothing moves.
    page->table()->selectRow(rowOf(page->table(), QStringLiteral("Esposito Mattia")));
    QPushButton *reopen = page->findChild<QPushButton *>(QStringLiteral("reopen"));
    MessageBox::presetAnswers({MessageBox::Answer::No});
    Gui::click(reopen);
    QVERIFY2(boxes.size() == 1 && boxes[0].contains(QStringLiteral("Esposito Mattia")) &&
                 boxes[0].contains(QStringLiteral("54 punti")),
             qPrintable(boxes.join(u'\n')));
    QCOMPARE(c.fx.columnPrimary(stored), (QVariantList{103, 104}));

    MessageBox::presetAnswers({MessageBox::Answer::Yes});
    Gui::click(reopen);
    // The result has moved and is not lost: gone from Valutazioni, and in ValutazioniPrecedenti as
    // attempt 1 with its 54 points. That leaves room for a new row of the same student and test.
    QCOMPARE(c.fx.columnPrimary(stored), QVariantList{103});
    QCOMPARE(c.fx.columnPrimary(history), QVariantList{"104|1|54"});
    QVERIFY(consoleLog.last().contains(
        QStringLiteral(": concede un nuovo tentativo all'alunno 104 nella verifica 312")));
    QCOMPARE(page->handedInText(), QStringLiteral("1 di 20 consegnate"));

    // The student sits it again; the new result is stored beside the first.
    sit(104, 97, AllRight);
    QTRY_COMPARE_WITH_TIMEOUT(page->handedInText(), QStringLiteral("2 di 20 consegnate"), 3000);
    QCOMPARE(c.fx.columnPrimary(stored), (QVariantList{103, 104}));
    page->table()->selectRow(rowOf(page->table(), QStringLiteral("Esposito Mattia")));
    StudentDetail *detail = page->showDetail();
    const QString text = detail->text()->toPlainText().simplified();
    const qsizetype now = text.indexOf(QStringLiteral("punteggio 97 su 100"));
    const qsizetype before = text.indexOf(QStringLiteral("Tentativo precedente 1"));
    // indexOf() gives -1 for a text it does not find. The two conditions therefore also prove that
    // both texts are there, with the present result before the earlier one.
    QVERIFY2(now > 0 && before > now, qPrintable(text));
    QVERIFY(text.mid(before).contains(QStringLiteral("punteggio 54 su 100")));
    QVERIFY(text.mid(before).contains(QStringLiteral("Domanda 2: 3/7 punti")));
    detail->close();

    // The export keeps both, numbered.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("risultati.csv"));
    QVERIFY(page->exportTo(file));
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QStringList esposito;
    // Keeps the heading and this student's lines. Counting from 0, field 3 is the score and what
    // follows from field 10 is the attempt number, so the earlier result reads "54|1" and the new
    // one "97|2".
    for (const QString &line : QString::fromUtf8(exported.readAll()).split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("Alunno")) ||
            line.startsWith(QStringLiteral("Esposito")))
            esposito << line.section(u';', 3, 3) + u'|' + line.section(u';', 10);
    QCOMPARE(esposito, (QStringList{"Punteggio|Tentativo", "54|1", "97|2"}));
}

void TestConsole::printedResults()
{
    QFETCH(bool, server);
    Console c(server);
    QVERIFY(c.opened);
    // Two results, 100 and 54, so mean and median are both 77 in the printed summary.
    c.fx.execPrimary({result(103, 100, QStringLiteral("7"), AllRight),
                      result(110, 54, QStringLiteral("2"), PartlyRight)});
    ResultsPage *page = c.showResults();
    QTRY_COMPARE(page->handedInText(), QStringLiteral("2 di 20 consegnate"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("risultati.pdf"));
    QVERIFY(page->savePdf(pdf));
    const QString text = pdfText(pdf);
    for (const char *expected :
         {"Verifica 312 – Catasto dei terreni", "Classe di 20 studenti: 2 consegnate",
          "Media 77 · mediana 77 · massimo 100 · minimo 54",
          "Bianchi Niccolò 103 18/12/2026 100 2/2 7/7 9/9 4/4 13/13",
          "Moretti Luca 110 18/12/2026 54 0/2 3/7 6/9 1/4 9/13", "Rossi Giulia 101 non consegnata"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + (u'\n' + text)));

    // One student's detail, as PDF too.
    page->table()->selectRow(rowOf(page->table(), QStringLiteral("Moretti Luca")));
    StudentDetail *detail = page->showDetail();
    const QString one = dir.filePath(QStringLiteral("moretti.pdf"));
    QVERIFY(detail->savePdf(one));
    const QString detailText = pdfText(one);
    for (const char *expected : {"Studente: Moretti Luca (codice 110)", "Domanda 3: 6/9 punti",
                                 "Proprietario Attributo Entità no"})
        QVERIFY2(detailText.contains(QString::fromUtf8(expected)),
                 qPrintable(expected + (u'\n' + detailText)));

    // The print preview opens from its button, on A4.
    Gui::ModalScript script;
    bool previewed = false;
    // close() is called even when the window is not the expected one, so the preview does not stay
    // open and the failure shows in previewed.
    script.then([&](QWidget *w) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
        previewed = preview && preview->printer()->pageLayout().pageSize().id() == QPageSize::A4;
        w->close();
    });
    Gui::click(Gui::button(detail, QStringLiteral("&Stampa…")));
    QVERIFY(script.finished());
    QVERIFY(previewed);
    detail->close();
}

void TestConsole::chartForAScreenReader()
{
    Console c(false);
    QVERIFY(c.opened);
    ResultsPage *page = c.showResults();
    // Waits for the empty state first. The rows are added after that, so the texts checked below
    // must have been renewed by a later reading, not set once at the start.
    QTRY_COMPARE(page->handedInText(), QStringLiteral("0 di 20 consegnate"));
    c.fx.execPrimary({result(101, 100, QStringLiteral("1"), AllRight),
                      result(103, 6, QStringLiteral("3"), onlyFirstRight())});
    QTRY_COMPARE_WITH_TIMEOUT(page->handedInText(), QStringLiteral("2 di 20 consegnate"), 3000);
    // What a screen reader reads, through Qt's accessibility.
    auto *count = page->findChild<QLabel *>(QStringLiteral("handedIn"));
    QCOMPARE(QAccessible::queryAccessibleInterface(count)->text(QAccessible::Name),
             QStringLiteral("2 di 20 consegnate"));
    // The accessible interface is asked for the name and description, as it is what a screen
    // reader gets. The drawn bars say nothing to it, so the description has to give the values in
    // words.
    QAccessibleInterface *chartRead = QAccessible::queryAccessibleInterface(page->chart());
    QCOMPARE(chartRead->text(QAccessible::Name), QStringLiteral("Grafico dei risultati"));
    QCOMPARE(chartRead->text(QAccessible::Description), page->chart()->accessibleDescription());
    // Both results have question 1 right, hence 100%; one of the two has the next three, 50%. Of
    // the scores, 6 is in the first group and 100 in the last.
    QCOMPARE(page->chart()->accessibleDescription(),
             QStringLiteral("Domande tutte giuste su 2 consegnate: domanda 1 100%; domanda 2 "
                            "50%; domanda 3 50%; domanda 4 50%; domanda 5 senza valore. "
                            "Punteggi: da 0 a 9: 1; da 10 a 19: 0; da 20 a 29: 0; da 30 a 39: "
                            "0; da 40 a 49: 0; da 50 a 59: 0; da 60 a 69: 0; da 70 a 79: 0; da "
                            "80 a 89: 0; da 90 a 100: 1."));
    // An exercise of three with the moving kind first: its place is the empty one.
    ClassResults::Chart moved{2, {std::nullopt, 0.5, 1.0}, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
    // Built by hand, with the question without a value in first place: it shows that the text
    // follows the data and does not take the fifth question for the one without a value.
    QVERIFY2(ResultsChart::valuesText(moved).startsWith(
                 QStringLiteral("Domande tutte giuste su 2 consegnate: domanda 1 senza valore; "
                                "domanda 2 50%; domanda 3 100%. Punteggi: da 0 a 9: 1;")),
             qPrintable(ResultsChart::valuesText(moved)));

    // The chart's own window closes with Escape.
    page->showChartWindow();
    ResultsChart *chart = page->chartWindow();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    QCOMPARE(chart->accessibleDescription(), page->chart()->accessibleDescription());
    chart->activateWindow();
    QTest::keyClick(chart, Qt::Key_Escape);
    QTRY_VERIFY(!chart->isVisible());
}

void TestConsole::thisComputersRegister()
{
    RegisterFixture fx;
    fx.make(fx.fallbackFile());
    // No register on the share: the one on F:, by the student program's rules.
    QCOMPARE(ConsoleAccess::thisComputer(), fx.fallbackFile());
    fx.make(fx.primaryFile());
    QCOMPARE(ConsoleAccess::thisComputer(), fx.primaryFile());
    MainWindow w;
    QVERIFY(w.openRegister(ConsoleAccess::thisComputer()));
    QCOMPARE(ConsoleAccess::recent().front(), fx.primaryFile());
    // A file that is no register is refused, and the open one stays.
    QTemporaryDir dir;
    QVERIFY(!w.openRegister(writeFile(dir, QStringLiteral("x.mdb"), "non un registro")));
    // One box, for the refusal: opening the first register showed none. The window keeps its
    // source, so a wrong choice does not close the register in use.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(w.access().source, fx.primaryFile());
}

void TestConsole::teacherRoleOnTheServer()
{
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::Engine::Server);
    PgServer *pg = RegisterFixture::server();
    // Made from the current time, so that finding it in the settings or the log could not be a
    // chance match with other text.
    const QString password = QStringLiteral("segreta-%1").arg(QDateTime::currentMSecsSinceEpoch());
    // The teachers' role of the school's set-up, with a password of its own.
    QCOMPARE(pg->exec(QStringLiteral("postgres"),
                      {QStringLiteral("ALTER ROLE prof PASSWORD '%1'").arg(password)}),
             QString());
    // This computer's register is the server's, with the teachers' role in
    // place of the classroom's: "prof" until another one is used.
    ConsoleAccess::setTeacherRole({});
    const QString uri = ConsoleAccess::thisComputer();
    QVERIFY2(uri.startsWith(QStringLiteral("postgresql://prof@127.0.0.1:")), qPrintable(uri));

    // No password file line for the role: the console asks, once wrong, then right.
    MainWindow w;
    Gui::ModalScript script;
    // Gives back a step that fills in the dialog's text field and presses OK. The text is captured
    // by value, as the step runs after type() has returned.
    auto type = [](const QString &text) {
        return [text](QWidget *dialog) {
            dialog->findChild<QLineEdit *>()->setText(text);
            Gui::click(Gui::button(dialog, QStringLiteral("OK")));
        };
    };
    QString second;
    // The second dialog's message is read before the answer is typed, and then the step made by
    // type() is run at once on the same dialog.
    script.then(type(QStringLiteral("sbagliata"))).then([&](QWidget *dialog) {
        second = dialog->findChild<QLabel *>()->text();
        type(password)(dialog);
    });
    QVERIFY(w.openRegister(uri));
    QVERIFY(script.finished());
    QVERIFY2(second.startsWith(QStringLiteral("La password non è stata accettata")),
             qPrintable(second));
    QCOMPARE(w.testsPage()->tests().size(), 3);
    // The password is nowhere in the settings.
    for (const char *app : {"registro-verifiche", "VuvaDuruzozaziv"}) {
        // QSettings gives the path of the settings file, and the file is then read raw, so the
        // search covers every key. Opening it must succeed, or the check would pass on a file that
        // is not there.
        QFile settings(QSettings(QStringLiteral("VuvaDuruzozaziv"), QLatin1String(app)).fileName());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(!settings.readAll().contains(password.toUtf8()));
    }

    // Nor in the log of what the console did.
    w.testsPage()->findChild<QTableWidget *>("testsTable")->item(0, 4)->setCheckState(Qt::Checked);
    // The lock is the one logged action up to here, and its line gives the role and the register
    // without the password.
    QCOMPARE(consoleLog.size(), 1);
    QVERIFY2(consoleLog[0].startsWith(osUser() + QStringLiteral(" (ruolo prof): blocca la "
                                                                "verifica 312, registro "
                                                                "postgresql://prof@")),
             qPrintable(consoleLog[0]));
    QVERIFY(!consoleLog.join(u'\n').contains(password));

    // With a line in the password file nothing is asked.
    QFile pgpass(qEnvironmentVariable("PGPASSFILE"));
    QVERIFY(pgpass.open(QIODevice::Append));
    // The fields are those of a PostgreSQL password file: host, port, database, role and password.
    // The star stands for any database.
    pgpass.write(QStringLiteral("127.0.0.1:%1:*:prof:%2\n").arg(pg->port()).arg(password).toUtf8());
    pgpass.close();
    // A new window, because the first one has already been given the password. Its access holds an
    // empty password, which shows that the file was used and nothing was asked.
    MainWindow again;
    QVERIFY(again.openRegister(uri));
    QCOMPARE(again.access().password, QString());

    // The classroom's role may only add results: refused.
    QVERIFY(!again.openRegister(pg->classroomUri(fx.database())));
    QVERIFY2(boxes.size() == 1 && boxes[0].contains(QStringLiteral("«aula» può soltanto")),
             qPrintable(boxes.join(u'\n')));
    QCOMPARE(again.access().source, uri);
}

VUVA_TEST_MAIN(TestConsole)
#include "tst_console.moc"
