#pragma once

#include "teacher/teacherregister.h"

#include <QWidget>

#include <functional>

class QTableWidget;
class QTableWidgetItem;

// The tests of the register with title, page and number, a lock switch on
// each row; a new test, a test corrected or deleted.
class TestsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TestsPage(QWidget *parent = nullptr);

    void setAccess(const TeacherRegister::Access &access);
    void reload();
    const QList<TeacherRegister::Test> &tests() const { return m_tests; }

    // Asks for a new test's code, title, page and number, and adds it.
    void addTest();
    // The selected test's title, page and number corrected.
    void editSelected();
    // Deletes the selected test after a confirmation; one with results is
    // refused, since they would go with it.
    void deleteSelected();
    // A pack folder the teacher picks, checked as the register's command
    // checks it: every fault shown and nothing stored, or the pack stored
    // as the selected test's exercise.
    void attachExercise();
    // The selected test's exercise written to a new folder the teacher picks.
    void exportExercise();
    // The selected test's exercise, as its class will sit it, tried in practice.
    void previewExercise();

    // The folder dialog's answer, for tests: a function given the dialog's
    // caption in place of the dialog. None restores the dialog.
    using FolderChooser = std::function<QString(const QString &caption)>;
    static void setFolderChooser(FolderChooser chooser);

signals:
    void changed();

private:
    void switched(QTableWidgetItem *item);
    // The test of the current row; nullptr, after saying so, when none is.
    const TeacherRegister::Test *selected() const;
    QString chooseFolder(const QString &caption);

    TeacherRegister::Access m_access;
    QList<TeacherRegister::Test> m_tests;
    QTableWidget *m_table;
};
