#pragma once

#include "teacher/teacherregister.h"

#include <QMainWindow>

class ClassPage;
class QMenu;
class QTabWidget;
class ResultsPage;
class TestsPage;

// The console's window: the register it has open, and its three pages.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Opens a register, a file or a server's URI; false (after saying why)
    // when it cannot be kept from here, leaving the open one as it was.
    bool openRegister(const QString &source);
    const TeacherRegister::Access &access() const { return m_access; }

    QTabWidget *pages() const { return m_pages; }
    ClassPage *classPage() const { return m_class; }
    TestsPage *testsPage() const { return m_tests; }
    ResultsPage *resultsPage() const { return m_results; }

private:
    void openFile();
    void openServer();
    void fillRecent();
    void updateTitle();

    TeacherRegister::Access m_access;
    QTabWidget *m_pages;
    ClassPage *m_class;
    TestsPage *m_tests;
    ResultsPage *m_results;
    QMenu *m_recent;
};
