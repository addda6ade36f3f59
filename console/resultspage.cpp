#include "console/resultspage.h"

#include "console/access.h"
#include "console/chart.h"
#include "console/tables.h"
#include "core/answers.h"
#include "platform/messagebox.h"
#include "teacher/csv.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcRefresh, "vuva.console.refresh", QtWarningMsg)

namespace {
enum Column { Name, Code, HandedIn, Date, Score, Computer, FirstAnswer };
const int SortRole = Qt::UserRole + 1;

QStandardItem *cell(const QString &text, const QVariant &sortKey)
{
    auto *item = new QStandardItem(text);
    item->setData(sortKey, SortRole);
    item->setEditable(false);
    return item;
}
} // namespace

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
    top->addWidget(new QLabel(QStringLiteral("Verifica:")));
    top->addWidget(m_choice);
    top->addSpacing(16);
    top->addWidget(m_count);
    top->addStretch();
    layout->addLayout(top);

    m_model = new QStandardItemModel(this);
    QStringList header = {QStringLiteral("Alunno"),     QStringLiteral("Codice"),
                          QStringLiteral("Consegnata"), QStringLiteral("Data"),
                          QStringLiteral("Punteggio"),  QStringLiteral("Computer")};
    for (int q = 1; q <= Answers::Questions; ++q)
        header.append(QStringLiteral("Domanda %1").arg(q));
    m_model->setHorizontalHeaderLabels(header);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(SortRole);
    m_sorted->setDynamicSortFilter(true);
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
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    buttons->addWidget(exportButton);
    buttons->addWidget(remove);
    buttons->addWidget(bigChart);
    buttons->addStretch();
    buttons->addWidget(m_status);
    layout->addLayout(buttons);

    connect(exportButton, &QPushButton::clicked, this, &ResultsPage::exportAsked);
    connect(remove, &QPushButton::clicked, this, &ResultsPage::deleteSelected);
    connect(bigChart, &QPushButton::clicked, this, &ResultsPage::showChartWindow);
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] {
        m_lines.clear();
        m_read = false;
        refresh();
    });
    m_timer.setInterval(std::chrono::seconds(3));
    connect(&m_timer, &QTimer::timeout, this, &ResultsPage::refresh);
}

void ResultsPage::setAccess(const TeacherRegister::Access &access)
{
    m_access = access;
    m_lines.clear();
    m_read = false;
    reloadTests();
}

void ResultsPage::reloadTests()
{
    const qint32 chosen = test();
    m_tests.clear();
    ConsoleAccess::attempt([&] { m_tests = TeacherRegister::listTests(m_access); });
    {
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

void ResultsPage::chooseTest(qint32 id)
{
    const int at = m_choice->findData(id);
    if (at >= 0)
        m_choice->setCurrentIndex(at);
}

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
    refresh();
    m_timer.start();
}

void ResultsPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void ResultsPage::refresh()
{
    const qint32 id = test();
    if (id == 0 || m_access.source.isEmpty()) {
        m_lines.clear();
        m_results.clear();
        fill();
        return;
    }
    // One short visit: the register is read whole and let go before the
    // window does anything with it, so the classroom never waits on the window.
    TeacherRegister::Sheet sheet;
    QElapsedTimer visit;
    visit.start();
    try {
        sheet = TeacherRegister::sheet(m_access, id);
    } catch (const TeacherRegister::Refused &refused) {
        m_status->setText(refused.message);
        return;
    } catch (const Failure &failure) {
        // The next tick tries again; the table keeps what it had.
        m_status->setText(QStringLiteral("Registro non raggiungibile alle %1: riprovo.")
                              .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
        qCWarning(lcRefresh) << failure.description();
        return;
    }
    qCDebug(lcRefresh, "read %lld results of test %d in %.3f ms", qlonglong(sheet.results.size()),
            id, visit.nsecsElapsed() / 1e6);
    m_status->setText(QStringLiteral("Aggiornato alle %1")
                          .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    const QList<ClassResults::Line> lines = ClassResults::lines(sheet);
    if (m_read && lines == m_lines)
        return;
    m_read = true;
    m_lines = lines;
    m_results = sheet.results;
    fill();
}

void ResultsPage::fill()
{
    const std::optional<ClassResults::Line> keep = selected();
    m_model->removeRows(0, m_model->rowCount());
    for (int i = 0; i < m_lines.size(); ++i) {
        const ClassResults::Line &l = m_lines[i];
        bool number = false;
        const int score = l.score.toInt(&number);
        QList<QStandardItem *> row = {
            cell(l.inClass ? l.name : QStringLiteral("(non in classe)"), i),
            cell(QString::number(l.code), l.code),
            cell(l.handedIn ? QStringLiteral("sì") : QStringLiteral("no"), l.handedIn),
            cell(l.date.toString(Qt::ISODate), l.date),
            cell(l.score, number ? QVariant(score) : QVariant(-1)),
            cell(l.computer, l.computer),
        };
        for (const QString &answer : l.answers)
            row.append(cell(answer, answer));
        if (!l.handedIn)
            for (QStandardItem *item : row)
                item->setForeground(QColor(130, 130, 130));
        row.front()->setData(l.code, Qt::UserRole);
        m_model->appendRow(row);
    }
    m_view->resizeColumnsToContents();
    for (int c = FirstAnswer; c < m_model->columnCount(); ++c)
        m_view->setColumnWidth(c, std::min(m_view->columnWidth(c), 220));
    if (keep)
        for (int r = 0; r < m_sorted->rowCount(); ++r)
            if (m_sorted->index(r, Name).data(Qt::UserRole).toInt() == keep->code)
                m_view->selectRow(r);

    const ClassResults::Chart chart = ClassResults::chart(m_results);
    m_chart->setChart(chart);
    if (m_chartWindow)
        m_chartWindow->setChart(chart);
    m_count->setText(handedInText());
    emit handedInChanged(handedInText());
}

QString ResultsPage::handedInText() const
{
    if (test() == 0)
        return {};
    return QStringLiteral("%1 di %2 consegnate")
        .arg(ClassResults::handedIn(m_lines))
        .arg(ClassResults::classSize(m_lines));
}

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

bool ResultsPage::exportTo(const QString &path)
{
    QList<QStringList> rows;
    if (!ConsoleAccess::attempt([&] { rows = TeacherRegister::results(m_access, test()); }))
        return false;
    QSaveFile file(path);
    const QByteArray bytes = Csv::write(rows);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return ConsoleAccess::showFailure(
            QStringLiteral("Impossibile scrivere %1: %2").arg(path, file.errorString()));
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
    if (!path.isEmpty())
        exportTo(path);
}

void ResultsPage::deleteSelected()
{
    const std::optional<ClassResults::Line> line = selected();
    if (!line || !line->handedIn) {
        ConsoleAccess::showFailure(
            QStringLiteral("Scegliete nella tabella uno studente che ha consegnato."));
        return;
    }
    const QString name = line->inClass ? line->name : QStringLiteral("codice %1").arg(line->code);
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
    if (ConsoleAccess::change(
            m_access,
            QStringLiteral("cancella il risultato dell'alunno %1 nella verifica %2")
                .arg(line->code)
                .arg(test()),
            [&] { TeacherRegister::deleteResult(m_access, test(), line->code); }))
        refresh();
}

void ResultsPage::showChartWindow()
{
    if (!m_chartWindow) {
        m_chartWindow = new ResultsChart(this);
        m_chartWindow->setWindowFlag(Qt::Window);
        m_chartWindow->resize(560, 640);
    }
    m_chartWindow->setWindowTitle(QStringLiteral("Grafico della verifica %1").arg(test()));
    m_chartWindow->setChart(m_chart->chart());
    m_chartWindow->show();
    m_chartWindow->raise();
}
