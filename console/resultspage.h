#pragma once

#include "exercise/model.h"
#include "teacher/classresults.h"
#include "teacher/teacherregister.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class ResultsChart;

// The results of one test: every student of the class, handed in or not, in
// a sortable table beside the chart. While open it reads the register again
// every few seconds, each time in one short visit.
class ResultsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ResultsPage(QWidget *parent = nullptr);

    void setAccess(const TeacherRegister::Access &access);
    // The tests to choose from, again; the chosen one stays if it is there.
    void reloadTests();
    void chooseTest(qint32 id);
    qint32 test() const;
    // Reads the chosen test's results now.
    void refresh();

    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }

    const QList<ClassResults::Line> &lines() const { return m_lines; }
    QString handedInText() const;
    ResultsChart *chart() const { return m_chart; }
    QTableView *table() const { return m_view; }

    // The same file as `registro results`, read afresh.
    bool exportTo(const QString &path);
    void exportAsked();
    // Removes the selected student's result after the teacher confirms.
    void deleteSelected();
    // The chart in a window of its own, as large as the teacher likes.
    void showChartWindow();

signals:
    void handedInChanged(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fill();
    std::optional<ClassResults::Line> selected() const;

    TeacherRegister::Access m_access;
    QList<TeacherRegister::Test> m_tests;
    QList<ClassResults::Line> m_lines;
    QList<ResultsTable::Result> m_results;
    std::optional<Exercise::Model> m_exercise; // the chosen test's; 312's until read
    const Exercise::Model &exercise() const;
    void setQuestionColumns();
    bool m_read = false;
    QComboBox *m_choice;
    QLabel *m_count;
    QLabel *m_status;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorted;
    QTableView *m_view;
    ResultsChart *m_chart;
    ResultsChart *m_chartWindow = nullptr;
    QTimer m_timer;
};
