/*
 * Builds the console's main window and leads the ways of opening a register (menu, empty desk,
 * recent list, start of the program, new-register dialog) into openRegister(). That method stores
 * the access in m_access and hands it to the three pages, so window and pages work on the same
 * register. A stack shows the empty desk first and the tabs once a register has opened. The title
 * and the dialogs for servers and kept results read m_access too, and its empty source stands for
 * "no register open".
 */
#include "console/mainwindow.h"

#include "console/access.h"
#include "console/classpage.h"
#include "console/emptydesk.h"
#include "console/newregisterdialog.h"
#include "console/pendingdialog.h"
#include "console/resultspage.h"
#include "console/testspage.h"
#include "register/server.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowIcon(QIcon(QStringLiteral(":/console/registro-verifiche.png")));
    m_pages = new QTabWidget;
    m_class = new ClassPage;
    m_tests = new TestsPage;
    m_results = new ResultsPage;
    m_pages->addTab(m_class, QStringLiteral("C&lasse"));
    m_pages->addTab(m_tests, QStringLiteral("&Verifiche"));
    m_pages->addTab(m_results, QStringLiteral("&Risultati"));
    m_desk = new EmptyDesk;
    m_stack = new QStackedWidget;
    // The desk goes in first because a QStackedWidget shows the first widget it is given: the
    // window starts on it without a call to setCurrentWidget().
    m_stack->addWidget(m_desk);
    m_stack->addWidget(m_pages);
    setCentralWidget(m_stack);
    resize(1180, 680);
    connect(m_desk, &EmptyDesk::newAsked, this, &MainWindow::newRegister);
    connect(m_desk, &EmptyDesk::openAsked, this, &MainWindow::openFile);
    connect(m_desk, &EmptyDesk::serverAsked, this, &MainWindow::openServer);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Nuovo registro…"), QKeySequence::New, this,
                    &MainWindow::newRegister);
    file->addAction(QStringLiteral("&Apri registro…"), QKeySequence::Open, this,
                    &MainWindow::openFile);
    file->addAction(QStringLiteral("Apri registro sul &server…"), this, &MainWindow::openServer);
    // The lambda asks for this computer's register when the entry is chosen, not when the menu is
    // built.
    file->addAction(QStringLiteral("Registro di &questo computer"), this,
                    [this] { openRegister(ConsoleAccess::thisComputer()); });
    m_recent = file->addMenu(QStringLiteral("Registri &recenti"));
    file->addSeparator();
    file->addAction(QStringLiteral("&Esporta i risultati…"), QKeySequence(Qt::CTRL | Qt::Key_E),
                    m_results, [this] {
                        // The shortcut works from any tab, so the results page is brought forward
                        // before it is asked to export.
                        m_pages->setCurrentWidget(m_results);
                        m_results->exportAsked();
                    });
    file->addAction(QStringLiteral("S&tampa i risultati…"), QKeySequence::Print, m_results, [this] {
        m_pages->setCurrentWidget(m_results);
        m_results->printAsked();
    });
    file->addAction(QStringLiteral("Risultati &conservati da un computer…"), this,
                    &MainWindow::showPending);
    file->addSeparator();
    file->addAction(QStringLiteral("E&sci"), QKeySequence::Quit, qApp, &QApplication::quit);
    // Needs m_recent, made above; openRegister() calls it again after each success.
    fillRecent();

    // A change on one page shows on the others.
    connect(m_tests, &TestsPage::changed, m_results, &ResultsPage::reloadTests);
    connect(m_class, &ClassPage::changed, m_results, &ResultsPage::refresh);
    connect(m_results, &ResultsPage::handedInChanged, this, &MainWindow::updateTitle);
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::updateTitle);
    // m_results must exist by now, since the title asks it for the chosen test.
    updateTitle();
}

// Nothing of the window changes until the access has been obtained, so a refusal keeps the
// previous register, its pages and its title. After that the order counts: m_access is replaced
// first, because the steps below read it.
bool MainWindow::openRegister(const QString &source)
{
    const std::optional<TeacherRegister::Access> access = ConsoleAccess::open(this, source);
    if (!access)
        return false;
    m_access = *access;
    // The user named in the URI becomes the teacher's role, which openServer() offers when the
    // address it starts from names none.
    if (Registro::isServerUri(m_access.source))
        ConsoleAccess::setTeacherRole(Registro::parseServerUri(m_access.source).user);
    // Remembered before the menu is rebuilt, so the register just opened is already in the list.
    ConsoleAccess::remember(m_access.source);
    fillRecent();
    m_class->setAccess(m_access);
    m_tests->setAccess(m_access);
    m_results->setAccess(m_access);
    statusBar()->showMessage(QStringLiteral("Registro: %1").arg(m_access.source));
    m_stack->setCurrentWidget(m_pages);
    updateTitle();
    return true;
}

// An empty `source` means this computer's register. If that is a file not yet there, the desk says
// so and no opening is tried; a file named explicitly goes to openRegister() even when missing, so
// that its failure is reported.
void MainWindow::openAtStart(const QString &source)
{
    const QString wanted = source.isEmpty() ? ConsoleAccess::thisComputer() : source;
    if (source.isEmpty() && !Registro::isServerUri(wanted) && !QFileInfo::exists(wanted)) {
        // A first start: nothing to complain of, a register to make.
        m_desk->setReason(
            QStringLiteral("Il registro di questo computer (%1) non c'è ancora.").arg(wanted));
        return;
    }
    // The desk is still the widget shown when the first opening fails, so the reason appears
    // there. The password is taken out because `wanted` may be a URI that carries one.
    if (!openRegister(wanted))
        m_desk->setReason(QStringLiteral("Il registro %1 non si è aperto.")
                              .arg(Registro::withoutPassword(wanted)));
}

QWidget *MainWindow::shown() const
{
    return m_stack->currentWidget();
}

void MainWindow::newRegister()
{
    // Where the students' program looks, while nothing is there.
    const QString here = ConsoleAccess::thisComputer();
    // A path is suggested only when this computer's register is a file that does not exist. With a
    // server URI or an existing file the field starts empty, since a new register cannot go there.
    const bool missing = !Registro::isServerUri(here) && !QFileInfo::exists(here);
    NewRegisterDialog dialog(missing ? here : QString(), this);
    // The dialog's accept() has already created the register when exec() returns Accepted, so all
    // that is left is to open it.
    if (dialog.exec() == QDialog::Accepted)
        openRegister(dialog.path());
}

// Can be called with no register open: the dialog then lists the results but keeps its delivery
// button disabled.
void MainWindow::showPending()
{
    PendingDialog dialog(m_access, this);
    dialog.exec();
    // exec()'s result is not looked at: deliveries happen while the dialog is open, and its only
    // button for leaving it rejects.
    if (!m_access.source.isEmpty())
        m_results->refresh();
}

void MainWindow::openFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Apri il registro"), QString(),
        QStringLiteral("Registro (*.mdb *.sqlite *.db);;Tutti i file (*)"));
    // A cancelled file dialog returns an empty path, and the open register stays.
    if (!path.isEmpty())
        openRegister(path);
}

void MainWindow::openServer()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Apri registro sul server"));
    auto *form = new QFormLayout(&dialog);
    const QString current = Registro::isServerUri(m_access.source) ? m_access.source
                            : Registro::isServerUri(ConsoleAccess::thisComputer())
                                ? ConsoleAccess::thisComputer()
                                : QString();
    const Registro::ServerAddress address = Registro::parseServerUri(current);
    auto *uri = new QLineEdit(current.isEmpty() ? QStringLiteral("postgresql://") : current);
    uri->setMinimumWidth(420);
    auto *role =
        new QLineEdit(address.user.isEmpty() ? ConsoleAccess::teacherRole() : address.user);
    form->addRow(QStringLiteral("Indirizzo (URI):"), uri);
    form->addRow(QStringLiteral("Il vostro ruolo:"), role);
    form->addRow(new QLabel(QStringLiteral("La password, se il server la chiede e non è nel file "
                                           "~/.pgpass, viene chiesta dopo e non viene salvata.")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // The role is a field of its own, so withRole() joins it to the address before the opening.
    if (dialog.exec() == QDialog::Accepted)
        openRegister(ConsoleAccess::withRole(uri->text(), role->text().trimmed()));
}

// Rebuilds the whole submenu from the stored list. Each action captures its own copy of the
// source, since `list` ends with this method; with no entries the submenu is disabled.
void MainWindow::fillRecent()
{
    m_recent->clear();
    const QStringList list = ConsoleAccess::recent();
    for (const QString &source : list)
        m_recent->addAction(source, this, [this, source] { openRegister(source); });
    m_recent->setEnabled(!list.isEmpty());
}

// Runs at each change of tab, of the handed-in count and of register. A test number of 0 means
// none is chosen, and the title then stays the plain one.
void MainWindow::updateTitle()
{
    QString title = ConsoleAccess::title();
    if (m_results->test() != 0 && !m_access.source.isEmpty())
        title += QStringLiteral(" - verifica %1: %2")
                     .arg(m_results->test())
                     .arg(m_results->handedInText());
    setWindowTitle(title);
}
