/*
 * Shows one test's results as a sortable table with a chart, keeps them fresh while the page is
 * visible, and exports, prints, deletes or reopens them. Each update takes the same path: read()
 * fetches a Reading from the register, display() decides whether it changes anything, and fill()
 * rebuilds table, chart and summary. refresh() runs that path at once on the window's thread,
 * while refreshInBackground() leaves the reading to a worker. The two share m_generation, which
 * lets a worker's late reading be dropped, and m_read, which says whether the chosen test has been
 * read yet. Clearing m_read makes the next reading fetch the exercise again, so whatever changes
 * the test or the access clears it before refreshing.
 */
#include "console/resultspage.h"

#include "console/access.h"
#include "console/chart.h"
#include "console/studentdetail.h"
#include "console/tables.h"
#include "core/answers.h"
#include "core/clock.h"
#include "exercise/builtin.h"
#include "platform/messagebox.h"
#include "teacher/csv.h"
#include "teacher/exercises.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>
#include <QtConcurrent>

// The threshold is warning, so failed readings are logged by default, while the timings in read()
// appear only once debug output is enabled for this category.
Q_LOGGING_CATEGORY(lcRefresh, "vuva.console.refresh", QtWarningMsg)

namespace {
// The order must match the header labels in the constructor and the cells built in fill().
// FirstAnswer is 6, so the third question stands in column 8.
enum Column { Name, Code, HandedIn, Date, Score, Computer, FirstAnswer };
// One above UserRole, which on the name cell already holds the student's code.
const int SortRole = Qt::UserRole + 1;

// Text and sort key are kept apart so that numbers sort as numbers: 9 comes before 100, which as
// text it would not. The item belongs to the model once its row is appended.
QStandardItem *cell(const QString &text, const QVariant &sortKey)
{
    auto *item = new QStandardItem(text);
    item->setData(sortKey, SortRole);
    item->setEditable(false);
    return item;
}
} // namespace

// Only builds the widgets: the list of tests stays empty until reloadTests() fills it, and the
// timer stands still until the page is shown.
ResultsPage::ResultsPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_choice = new QComboBox;
    m_choice->setObjectName(QStringLiteral("test"));
    m_choice->setMinimumContentsLength(40);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("handedIn"));
    QFont big = m_count->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    m_count->setFont(big);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Cerca per nome"));
    m_search->setAccessibleName(QStringLiteral("Cerca uno studente per nome"));
    m_search->setClearButtonEnabled(true);
    auto *testLabel = new QLabel(QStringLiteral("Verifica:"));
    testLabel->setBuddy(m_choice);
    top->addWidget(testLabel);
    top->addWidget(m_choice);
    top->addSpacing(16);
    top->addWidget(m_count);
    top->addSpacing(16);
    top->addWidget(m_summary);
    top->addStretch();
    auto *searchLabel = new QLabel(QStringLiteral("Cerc&a:"));
    searchLabel->setBuddy(m_search);
    top->addWidget(searchLabel);
    top->addWidget(m_search);
    layout->addLayout(top);

    m_model = new QStandardItemModel(this);
    QStringList header = {QStringLiteral("Alunno"),     QStringLiteral("Codice"),
                          QStringLiteral("Consegnata"), QStringLiteral("Data"),
                          QStringLiteral("Punteggio"),  QStringLiteral("Computer")};
    m_model->setHorizontalHeaderLabels(header);
    // No exercise has been read yet, so the columns are those of the built-in one until display()
    // receives the test's own.
    setQuestionColumns();
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(SortRole);
    // Rows that fill() adds later fall into the current order and search without a further call.
    m_sorted->setDynamicSortFilter(true);
    m_sorted->setFilterKeyColumn(Name);
    m_sorted->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The typed text is matched literally, so a dot or a bracket in it has no special meaning.
    connect(m_search, &QLineEdit::textChanged, m_sorted,
            &QSortFilterProxyModel::setFilterFixedString);
    m_view = new QTableView;
    m_view->setObjectName(QStringLiteral("resultsTable"));
    forKeyboard(m_view, QStringLiteral("I risultati della verifica"));
    m_view->setModel(m_sorted);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(-1, Qt::AscendingOrder); // the class's order until a header is clicked
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setWordWrap(false);
    m_chart = new ResultsChart;
    m_chart->setObjectName(QStringLiteral("chart"));
    auto *split = new QSplitter;
    split->addWidget(m_view);
    split->addWidget(m_chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    auto *exportButton = new QPushButton(QStringLiteral("&Esporta CSV…"));
    auto *remove = new QPushButton(QStringLiteral("&Cancella il risultato…"));
    remove->setObjectName(QStringLiteral("delete"));
    auto *bigChart = new QPushButton(QStringLiteral("&Grafico in una finestra"));
    auto *detail = new QPushButton(QStringLiteral("&Dettaglio…"));
    detail->setObjectName(QStringLiteral("detail"));
    auto *reopen = new QPushButton(QStringLiteral("Concedi un &nuovo tentativo…"));
    reopen->setObjectName(QStringLiteral("reopen"));
    auto *print = new QPushButton(QStringLiteral("S&tampa…"));
    print->setObjectName(QStringLiteral("print"));
    auto *pdf = new QPushButton(QStringLiteral("Salva in &PDF…"));
    pdf->setObjectName(QStringLiteral("pdf"));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    buttons->addWidget(detail);
    buttons->addWidget(reopen);
    buttons->addWidget(remove);
    buttons->addWidget(exportButton);
    buttons->addWidget(print);
    buttons->addWidget(pdf);
    buttons->addWidget(bigChart);
    buttons->addStretch();
    buttons->addWidget(m_status);
    layout->addLayout(buttons);

    connect(exportButton, &QPushButton::clicked, this, &ResultsPage::exportAsked);
    connect(remove, &QPushButton::clicked, this, &ResultsPage::deleteSelected);
    connect(bigChart, &QPushButton::clicked, this, &ResultsPage::showChartWindow);
    connect(detail, &QPushButton::clicked, this, &ResultsPage::showDetail);
    connect(reopen, &QPushButton::clicked, this, &ResultsPage::reopenSelected);
    connect(print, &QPushButton::clicked, this, &ResultsPage::printAsked);
    connect(pdf, &QPushButton::clicked, this, &ResultsPage::savePdfAsked);
    connect(m_view, &QTableView::doubleClicked, this, &ResultsPage::showDetail);
    connect(&m_watcher, &QFutureWatcher<Reading>::finished, this, [this] {
        // If refresh() has run since the worker started, its number is behind and its reading is
        // dropped: started as 5, it is ignored once refresh() has made the count 6. Otherwise an
        // older state could cover the result of a deletion just made.
        if (m_workerGeneration == m_generation)
            display(m_watcher.result());
    });
    // The old lines go first, so that the new test is not compared with them and its own exercise
    // is read.
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] {
        m_lines.clear();
        m_read = false;
        refresh();
    });
    m_timer.setInterval(std::chrono::seconds(3));
    connect(&m_timer, &QTimer::timeout, this, &ResultsPage::refreshInBackground);
}

ResultsPage::~ResultsPage()
{
    // The worker holds copies only; it is let finish so that no connection
    // outlives the window.
    m_watcher.waitForFinished();
}

// m_access is set before reloadTests(), which lists the tests and reads the results through it.
void ResultsPage::setAccess(const TeacherRegister::Access &access)
{
    m_access = access;
    m_lines.clear();
    m_read = false;
    reloadTests();
}

// Keeps the chosen test if it is still listed, otherwise falls back to the first.
void ResultsPage::reloadTests()
{
    const qint32 chosen = test();
    m_tests.clear();
    // m_tests is emptied beforehand, so a listing that fails leaves no tests of the former access
    // behind; with an empty list test() is 0 and refresh() clears the table.
    ConsoleAccess::attempt([&] { m_tests = TeacherRegister::listTests(m_access); });
    {
        // Clearing and filling the box moves its index, and each move would start a reading on the
        // window's thread. With the signals held back, the refresh() at the end is the only one.
        const QSignalBlocker quiet(m_choice);
        m_choice->clear();
        for (const TeacherRegister::Test &t : m_tests)
            m_choice->addItem(QStringLiteral("%1 – %2%3")
                                  .arg(t.id)
                                  .arg(t.name)
                                  .arg(t.locked ? QStringLiteral(" (bloccata)") : QString()),
                              t.id);
        const int at = m_choice->findData(chosen);
        m_choice->setCurrentIndex(at >= 0 ? at : 0);
    }
    m_lines.clear();
    m_read = false;
    refresh();
}

// A new index starts the reading through the box's signal; an id not in the list leaves the choice
// as it is.
void ResultsPage::chooseTest(qint32 id)
{
    const int at = m_choice->findData(id);
    if (at >= 0)
        m_choice->setCurrentIndex(at);
}

// 0 stands for no test chosen, and callers check for it before touching the register.
qint32 ResultsPage::test() const
{
    return m_choice->currentIndex() >= 0 ? m_choice->currentData().toInt() : 0;
}

void ResultsPage::setInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
}

void ResultsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reads at once instead of leaving an old table up for the first interval.
    refreshInBackground();
    m_timer.start();
}

void ResultsPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // No new readings start while the page is hidden, but one already under way finishes and is
    // still displayed.
    m_timer.stop();
}

// Runs on a worker or on the window's thread, so it touches no member or widget: what it needs
// comes as arguments, and errors go back inside the Reading for display() to show.
ResultsPage::Reading ResultsPage::read(const TeacherRegister::Access &access, qint32 test,
                                       bool withExercise)
{
    // One short visit: the register is read whole and let go before the
    // window does anything with it, so the classroom never waits on the window.
    Reading reading;
    QElapsedTimer visit;
    visit.start();
    // A refusal is kept apart from a failure, because display() shows its message as it is, while
    // for a failure it announces another try.
    try {
        reading.sheet = TeacherRegister::sheet(access, test);
        // The columns and the key are the test's own exercise's, read once per test.
        if (withExercise)
            reading.exercise = TeacherExercises::testModel(access, test);
    } catch (const TeacherRegister::Refused &refused) {
        reading.refused = refused.message;
        return reading;
    } catch (const Failure &failure) {
        reading.failure = failure.description();
        return reading;
    }
    qCDebug(lcRefresh, "read %lld results of test %d in %.3f ms",
            qlonglong(reading.sheet.results.size()), test, visit.nsecsElapsed() / 1e6);
    return reading;
}

// Blocks the window until the register has been read. It is used after a change or a new choice,
// where the table must show the outcome straight away.
void ResultsPage::refresh()
{
    ++m_generation; // a worker's reading begun before this one is older
    const qint32 id = test();
    if (id == 0 || m_access.source.isEmpty()) {
        m_lines.clear();
        m_results.clear();
        m_earlier.clear();
        fill();
        return;
    }
    // The exercise is asked for only while the test has not been read yet.
    display(read(m_access, id, !m_read));
}

void ResultsPage::refreshInBackground()
{
    const qint32 id = test();
    if (id == 0 || m_access.source.isEmpty()) {
        refresh();
        return;
    }
    // A reading slower than the interval makes the ticks skip, so at most one worker is at the
    // register.
    if (m_watcher.isRunning())
        return;
    // The number is taken before the worker starts; any refresh() from here on raises the count
    // and makes this reading out of date.
    m_workerGeneration = ++m_generation;
    m_watcher.setFuture(QtConcurrent::run(&ResultsPage::read, m_access, id, !m_read));
}

// Both refresh paths end here, on the window's thread. A refused or failed reading changes only
// the status text.
void ResultsPage::display(const Reading &reading)
{
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (reading.refused) {
        m_status->setText(*reading.refused);
        return;
    }
    if (reading.failure) {
        // The next tick tries again; the table keeps what it had.
        m_status->setText(QStringLiteral("Registro non raggiungibile alle %1: riprovo.").arg(now));
        qCWarning(lcRefresh) << *reading.failure;
        return;
    }
    m_status->setText(QStringLiteral("Aggiornato alle %1").arg(now));
    // This comes before the lines are worked out, because they are judged against exercise(), and
    // before fill(), which needs the right number of columns.
    if (reading.exercise) {
        m_exercise = reading.exercise;
        setQuestionColumns();
    }
    const QList<ClassResults::Line> lines = ClassResults::lines(reading.sheet, exercise());
    // An unchanged reading leaves the table alone, so the selection and scroll position are not
    // disturbed at every tick. Earlier attempts are compared by their number. m_read makes a first
    // reading count even when it is empty and equals the cleared m_lines.
    if (m_read && lines == m_lines && reading.sheet.earlier.size() == m_earlier.size())
        return;
    m_read = true;
    m_lines = lines;
    m_results = reading.sheet.results;
    m_earlier = reading.sheet.earlier;
    fill();
}

void ResultsPage::fill()
{
    const Gradebook::Key key = Gradebook::keyOf(exercise());
    // The selected student is noted before the rows go, since removing them loses the selection.
    // The code is looked up in the new m_lines, so a student no longer there is not selected
    // again.
    const std::optional<ClassResults::Line> keep = selected();
    m_model->removeRows(0, m_model->rowCount());
    for (int i = 0; i < m_lines.size(); ++i) {
        const ClassResults::Line &l = m_lines[i];
        // A score that is not a number is still shown as text, but sorts as -1, below a score of
        // 0.
        bool number = false;
        const int score = l.score.toInt(&number);
        // Cells follow the Column order. The name's sort key is the line's place in m_lines, so
        // sorting by that column gives back the class's order, not the alphabet.
        QList<QStandardItem *> row = {
            cell(l.inClass ? l.name : QStringLiteral("(non in classe)"), i),
            cell(QString::number(l.code), l.code),
            cell(l.handedIn ? QStringLiteral("sì") : QStringLiteral("no"), l.handedIn),
            cell(l.date.toString(Qt::ISODate), l.date),
            cell(l.score, number ? QVariant(score) : QVariant(-1)),
            cell(l.computer, l.computer),
        };
        if (l.handedIn) {
            // Question columns sort upwards from -2 for not handed in, through -1 for no points,
            // to the real points from 0.
            for (const Gradebook::Question &q : Report::scored(l, key)) {
                QStandardItem *item = cell(Gradebook::pointsText(q), q.points.value_or(-1));
                item->setToolTip(q.stored);
                row.append(item);
            }
        } else {
            for (int q = 0; q < int(key.size()); ++q)
                row.append(cell(QString(), -2));
        }
        if (!l.handedIn)
            for (QStandardItem *item : row)
                item->setForeground(QColor(130, 130, 130));
        // The code travels with the row, so selected() and the loop below find the student
        // whatever the sorting or search.
        row.front()->setData(l.code, Qt::UserRole);
        m_model->appendRow(row);
    }
    m_view->resizeColumnsToContents();
    // The search goes through the sorted model, because selectRow() takes the row as the view
    // shows it. A student hidden by the search box is not found and stays unselected.
    if (keep)
        for (int r = 0; r < m_sorted->rowCount(); ++r)
            if (m_sorted->index(r, Name).data(Qt::UserRole).toInt() == keep->code)
                m_view->selectRow(r);

    const ClassResults::Chart chart = ClassResults::chart(m_results, exercise());
    m_chart->setChart(chart);
    // A chart window that already exists follows each refill along with the small chart.
    if (m_chartWindow)
        m_chartWindow->setChart(chart);
    const QString count = handedInText();
    if (m_count->text() != count) {
        m_count->setText(count);
        // A new name is told to a screen reader as it changes.
        m_count->setAccessibleName(count);
    }
    m_summary->setText(summaryText());
    emit handedInChanged(count);
}

// Empty when no score counts. One decimal is kept even for whole values, so a mean of 72 reads
// 72,0 here and 72 on the printed page.
QString ResultsPage::summaryText() const
{
    const ClassResults::Summary s = ClassResults::summary(m_lines);
    if (s.scored == 0)
        return {};
    const QLocale italian(QLocale::Italian);
    return QStringLiteral("Media %1 · mediana %2 · massimo %3 · minimo %4")
        .arg(italian.toString(s.mean, 'f', 1), italian.toString(s.median, 'f', 1))
        .arg(s.highest)
        .arg(s.lowest);
}

QString ResultsPage::handedInText() const
{
    if (test() == 0)
        return {};
    return QStringLiteral("%1 di %2 consegnate")
        .arg(ClassResults::handedIn(m_lines))
        .arg(ClassResults::classSize(m_lines));
}

// Finds the line by code, not by row number, since sorting and search change the rows. The caller
// gets a copy, which stays whole if a refresh replaces m_lines meanwhile.
std::optional<ClassResults::Line> ResultsPage::selected() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows(Name);
    if (rows.isEmpty())
        return std::nullopt;
    const int code = rows.front().data(Qt::UserRole).toInt();
    for (const ClassResults::Line &l : m_lines)
        if (l.code == code)
            return l;
    return std::nullopt;
}

// Asks the register for the rows again instead of copying the table, so neither the search nor the
// sorting affects what is written.
bool ResultsPage::exportTo(const QString &path)
{
    QList<QStringList> rows;
    if (!ConsoleAccess::attempt([&] { rows = TeacherRegister::results(m_access, test()); }))
        return false;
    // QSaveFile puts the new content in place only at commit(), so an existing file survives a
    // write that fails halfway.
    QSaveFile file(path);
    const QByteArray bytes = Csv::write(rows);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return ConsoleAccess::showFailure(
            QStringLiteral("Impossibile scrivere %1: %2").arg(path, file.errorString()));
    // One row is not counted as a result: 21 rows are announced as 20.
    m_status->setText(
        QStringLiteral("Esportati %1 risultati in %2").arg(rows.size() - 1).arg(path));
    return true;
}

void ResultsPage::exportAsked()
{
    if (test() == 0)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Esporta i risultati"), QStringLiteral("risultati-%1.csv").arg(test()),
        QStringLiteral("File CSV (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        exportTo(path);
}

void ResultsPage::deleteSelected()
{
    const std::optional<ClassResults::Line> line = selectedHandedIn();
    if (!line)
        return;
    const QString name = line->inClass ? line->name : QStringLiteral("codice %1").arg(line->code);
    // The title is everything after the first separator in the box's text, so a title that
    // contains the separator itself stays whole; a locked test keeps its mark here.
    const QString text =
        QStringLiteral("Cancellare il risultato di %1 (%2 punti) nella verifica %3 «%4»?\n"
                       "Potrà rifare la verifica; il risultato cancellato non si recupera.")
            .arg(name, line->score)
            .arg(test())
            .arg(m_choice->currentText().section(QStringLiteral(" – "), 1));
    // Enter keeps the result: a deleted one cannot be had back.
    if (MessageBox::show(text, MessageBox::Buttons::YesNo, MessageBox::Icon::Exclamation,
                         ConsoleAccess::title(), MessageBox::Answer::No) != MessageBox::Answer::Yes)
        return;
    // The table is read again only if the change went through, so it shows what the register holds
    // and not a row removed by hand.
    if (ConsoleAccess::change(
            m_access,
            QStringLiteral("cancella il risultato dell'alunno %1 nella verifica %2")
                .arg(line->code)
                .arg(test()),
            [&] { TeacherRegister::deleteResult(m_access, test(), line->code); }))
        refresh();
}

// Tells the user itself when nobody is selected or the student has not handed in, so callers just
// return on an empty result.
std::optional<ClassResults::Line> ResultsPage::selectedHandedIn() const
{
    std::optional<ClassResults::Line> line = selected();
    if (line && line->handedIn)
        return line;
    ConsoleAccess::showFailure(
        QStringLiteral("Scegliete nella tabella uno studente che ha consegnato."));
    return std::nullopt;
}

// Describes the test for both the printed page and the detail window, so they share one key. The
// title stays empty if the test is not in m_tests.
Report::Heading ResultsPage::heading() const
{
    QString title;
    for (const TeacherRegister::Test &t : m_tests)
        if (t.id == test())
            title = t.name;
    return {test(), title, Clock::now().date(), Gradebook::keyOf(exercise())};
}

// The built-in exercise stands in until the test's own has been read. The reference may point into
// m_exercise, which display() replaces, so it must not be kept across a refresh.
const Exercise::Model &ResultsPage::exercise() const
{
    return m_exercise ? *m_exercise : Exercise::builtInModel();
}

// Sets the total width: four questions give 6 + 4 = 10 columns. Going from a longer exercise to a
// shorter one drops the surplus columns.
void ResultsPage::setQuestionColumns()
{
    const int questions = int(exercise().questions.size());
    m_model->setColumnCount(FirstAnswer + questions);
    for (int q = 0; q < questions; ++q)
        m_model->setHorizontalHeaderItem(
            FirstAnswer + q, new QStandardItem(QStringLiteral("Domanda %1").arg(q + 1)));
}

void ResultsPage::reopenSelected()
{
    const std::optional<ClassResults::Line> line = selectedHandedIn();
    if (!line)
        return;
    const QString name = line->inClass ? line->name : QStringLiteral("codice %1").arg(line->code);
    // Title and score go in by one arg() call, so a %4 in the title is not taken for the place of
    // the score.
    const QString text =
        QStringLiteral("Concedere a %1 un nuovo tentativo della verifica %2 «%3»?\n"
                       "Il risultato di ora (%4 punti) passa tra i tentativi precedenti, dove "
                       "resta leggibile, e lo studente può rifare la verifica.")
            .arg(name)
            .arg(test())
            .arg(heading().title, line->score);
    if (MessageBox::show(text, MessageBox::Buttons::YesNo, MessageBox::Icon::Exclamation,
                         ConsoleAccess::title(), MessageBox::Answer::No) != MessageBox::Answer::Yes)
        return;
    // The moment of the grant is handed over with the change, and the table is read again only if
    // the change succeeds.
    if (ConsoleAccess::change(
            m_access,
            QStringLiteral("concede un nuovo tentativo all'alunno %1 nella verifica %2")
                .arg(line->code)
                .arg(test()),
            [&] { TeacherRegister::reopen(m_access, test(), line->code, Clock::now()); }))
        refresh();
}

StudentDetail *ResultsPage::showDetail()
{
    const std::optional<ClassResults::Line> line = selected();
    if (!line) {
        ConsoleAccess::showFailure(QStringLiteral("Scegliete uno studente nella tabella."));
        return nullptr;
    }
    auto *detail = new StudentDetail(heading(), *line, m_earlier, this);
    // The window deletes itself when closed, so the returned pointer is good only while it is
    // open; it is null when nobody is selected.
    detail->setAttribute(Qt::WA_DeleteOnClose);
    detail->show();
    return detail;
}

// Built from the last reading displayed, without a new visit to the register. It uses m_lines, so
// students hidden by the search are printed too.
QString ResultsPage::reportHtml() const
{
    return Report::results(heading(), m_lines, m_earlier);
}

void ResultsPage::printAsked()
{
    if (test() != 0)
        Report::preview(this, reportHtml(),
                        QStringLiteral("Risultati della verifica %1").arg(test()));
}

bool ResultsPage::savePdf(const QString &path)
{
    QString error;
    if (!Report::writePdf(reportHtml(), path, &error))
        return ConsoleAccess::showFailure(error);
    m_status->setText(QStringLiteral("Salvato %1").arg(path));
    return true;
}

void ResultsPage::savePdfAsked()
{
    if (test() == 0)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Salva i risultati in PDF"),
        QStringLiteral("risultati-%1.pdf").arg(test()), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        savePdf(path);
}

void ResultsPage::showChartWindow()
{
    // Made on the first call and used again afterwards; Escape closes it.
    if (!m_chartWindow) {
        m_chartWindow = new ResultsChart(this);
        // With this flag it opens as a window of its own although the page is its parent and
        // owner.
        m_chartWindow->setWindowFlag(Qt::Window);
        m_chartWindow->resize(560, 640);
        auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), m_chartWindow);
        connect(close, &QShortcut::activated, m_chartWindow, &QWidget::close);
    }
    m_chartWindow->setWindowTitle(QStringLiteral("Grafico della verifica %1").arg(test()));
    // Takes the chart the page already shows, so the two agree from the start; title and chart are
    // set at each call because the test may have changed.
    m_chartWindow->setChart(m_chart->chart());
    m_chartWindow->show();
    m_chartWindow->raise();
}
