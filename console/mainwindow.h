#pragma once

#include "teacher/teacherregister.h"

#include <QMainWindow>

class ClassPage;
class EmptyDesk;
class QMenu;
class QStackedWidget;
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
    // The register at start: `source`, else this computer's. One that is not
    // there yet leaves the console on its empty desk, offering to make one.
    void openAtStart(const QString &source);
    // Asks where, makes a new register and opens it.
    void newRegister();
    // The results a computer kept for the register, and their delivery.
    void showPending();
    const TeacherRegister::Access &access() const { return m_access; }

    QTabWidget *pages() const { return m_pages; }
    // The pages, or the empty desk while no register is open.
    QWidget *shown() const;
    ClassPage *classPage() const { return m_class; }
    TestsPage *testsPage() const { return m_tests; }
    ResultsPage *resultsPage() const { return m_results; }

private:
    void openFile();
    void openServer();
    void fillRecent();
    void updateTitle();

    TeacherRegister::Access m_access;
    QStackedWidget *m_stack;
    EmptyDesk *m_desk;
    QTabWidget *m_pages;
    ClassPage *m_class;
    TestsPage *m_tests;
    ResultsPage *m_results;
    QMenu *m_recent;
};
