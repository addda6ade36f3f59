#pragma once

#include "console/report.h"
#include "exercise/model.h"
#include "teacher/classresults.h"
#include "teacher/teacherregister.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class StudentDetail;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class ResultsChart;

// The results of one test: every student of the class, handed in or not, in
// a sortable table beside the chart, each question as points over its
// weight. While open it reads the register again every few seconds, each
// time in one short visit, off the window's thread.
class ResultsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ResultsPage(QWidget *parent = nullptr);
    ~ResultsPage() override;

    void setAccess(const TeacherRegister::Access &access);
    // The tests to choose from, again; the chosen one stays if it is there.
    void reloadTests();
    void chooseTest(qint32 id);
    qint32 test() const;
    // Reads the chosen test's results now, and waits for them.
    void refresh();
    // Reads them on a worker; the page shows them when they come. A reading
    // still under way is let finish, never joined by another.
    void refreshInBackground();
    bool reading() const { return m_watcher.isRunning(); }

    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }

    const QList<ClassResults::Line> &lines() const { return m_lines; }
    QString handedInText() const;
    QString summaryText() const;
    const QList<ResultsTable::Earlier> &earlier() const { return m_earlier; }
    ResultsChart *chart() const { return m_chart; }
    QTableView *table() const { return m_view; }

    // The same file as `registro results`, read afresh.
    bool exportTo(const QString &path);
    void exportAsked();
    // Removes the selected student's result after the teacher confirms.
    void deleteSelected();
    // The selected student gets a new attempt after the teacher confirms;
    // their result stays in the register's history.
    void reopenSelected();
    // The selected student's answers against the key, with earlier attempts.
    StudentDetail *showDetail();
    // The test's results, to print or as PDF.
    QString reportHtml() const;
    void printAsked();
    bool savePdf(const QString &path);
    void savePdfAsked();
    // The chart in a window of its own, as large as the teacher likes.
    void showChartWindow();
    ResultsChart *chartWindow() const { return m_chartWindow; }

signals:
    void handedInChanged(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Reading
    {
        TeacherRegister::Sheet sheet;
        std::optional<Exercise::Model> exercise; // read with a test's first sheet
        std::optional<QString> refused;
        std::optional<QString> failure;
    };
    static Reading read(const TeacherRegister::Access &access, qint32 test, bool withExercise);
    void display(const Reading &reading);
    void fill();
    std::optional<ClassResults::Line> selected() const;
    std::optional<ClassResults::Line> selectedHandedIn() const;
    Report::Heading heading() const;

    TeacherRegister::Access m_access;
    QList<TeacherRegister::Test> m_tests;
    QList<ClassResults::Line> m_lines;
    QList<ResultsTable::Result> m_results;
    QList<ResultsTable::Earlier> m_earlier;
    std::optional<Exercise::Model> m_exercise; // the chosen test's; 312's until read
    const Exercise::Model &exercise() const;
    void setQuestionColumns();
    bool m_read = false;
    // Counts the readings asked for: a worker's that an older request began
    // is not shown.
    int m_generation = 0;
    int m_workerGeneration = 0; // the one the worker's reading belongs to
    QFutureWatcher<Reading> m_watcher;
    QComboBox *m_choice;
    QLabel *m_count;
    QLabel *m_summary;
    QLineEdit *m_search;
    QLabel *m_status;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorted;
    QTableView *m_view;
    ResultsChart *m_chart;
    ResultsChart *m_chartWindow = nullptr;
    QTimer m_timer;
};
