#pragma once

#include "teacher/teacherregister.h"

#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

// The tests of the register with title, page and number, a lock switch on
// each row, and a new test.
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

signals:
    void changed();

private:
    void switched(QTableWidgetItem *item);

    TeacherRegister::Access m_access;
    QList<TeacherRegister::Test> m_tests;
    QTableWidget *m_table;
};
