/*
 * Shows the class in a table and lets the teacher import students, rename one or take one out. The
 * table stays empty until setAccess() gives the page a register. Each change follows the same
 * path: the teacher confirms, ConsoleAccess::change() runs the step and logs it, and only if it
 * succeeded does the page reload the table and emit changed(). A step that fails has already been
 * shown in a box, so the page leaves the table as it was.
 */
#include "console/classpage.h"

#include "console/access.h"
#include "console/importdialog.h"
#include "console/tables.h"
#include "platform/messagebox.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ClassPage::ClassPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_table = readOnlyTable(
        QStringLiteral("classTable"), QStringLiteral("La classe"),
        {QStringLiteral("N."), QStringLiteral("Alunno"), QStringLiteral("Codice")}, 1);
    layout->addWidget(m_table);

    auto *buttons = new QHBoxLayout;
    auto *import = new QPushButton(QStringLiteral("&Importa da CSV…"));
    import->setObjectName(QStringLiteral("import"));
    auto *rename = new QPushButton(QStringLiteral("Ri&nomina…"));
    rename->setObjectName(QStringLiteral("rename"));
    auto *remove = new QPushButton(QStringLiteral("&Togli dalla classe…"));
    remove->setObjectName(QStringLiteral("remove"));
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("note"));
    buttons->addWidget(import);
    buttons->addWidget(rename);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(m_note);
    layout->addLayout(buttons);

    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Importa la classe"), QString(),
            QStringLiteral("File CSV (*.csv *.txt);;Tutti i file (*)"));
        // An empty path means that the file dialog was cancelled.
        if (!path.isEmpty())
            importFile(path);
    });
    connect(rename, &QPushButton::clicked, this, &ClassPage::renameSelected);
    connect(remove, &QPushButton::clicked, this, &ClassPage::removeSelected);
    // The signal's row and column are dropped: renameSelected() works from the table's current
    // row.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &ClassPage::renameSelected);
}

void ClassPage::setAccess(const TeacherRegister::Access &access)
{
    m_access = access;
    reload();
}

void ClassPage::reload()
{
    // Stays empty if the reading fails, so the table is then cleared after the box instead of
    // showing an older class.
    QList<ResultsTable::Student> students;
    ConsoleAccess::attempt([&] { students = TeacherRegister::classList(m_access); });
    m_table->setRowCount(int(students.size()));
    // setItem() hands each item to the table, which deletes the one it replaces. Text or pointers
    // taken from old items have to be copied before a reload.
    for (int r = 0; r < students.size(); ++r) {
        m_table->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        m_table->setItem(r, 1, new QTableWidgetItem(students[r].name));
        auto *code = new QTableWidgetItem(QString::number(students[r].code));
        // The code is kept as a number too: renaming and removing read it from here and not from
        // the text shown.
        code->setData(Qt::UserRole, students[r].code);
        m_table->setItem(r, 2, code);
    }
    m_table->resizeColumnToContents(0);
    m_table->resizeColumnToContents(2);
}

void ClassPage::importFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ConsoleAccess::showFailure(
            QStringLiteral("Impossibile leggere %1: %2").arg(path, file.errorString()));
        return;
    }
    // The file is read once, here; the dialog works on these bytes, so a later change to the file
    // on disk does not alter what was previewed.
    ImportDialog preview(m_access, path, file.readAll(), this);
    if (preview.exec() != QDialog::Accepted)
        return;
    // Taken from the preview, so what is stored is the list the teacher confirmed, with the codes
    // chosen there.
    const QList<ClassList::Student> students = preview.students();
    const QString added = ClassList::addedText(students.size());
    if (ConsoleAccess::change(m_access,
                              QStringLiteral("importa la classe da %1 (%2)").arg(path, added),
                              [&] { TeacherRegister::importClass(m_access, students); })) {
        // The reload comes before changed(), so whoever listens finds this page already up to
        // date.
        reload();
        m_note->setText(added);
        emit changed();
    }
}

void ClassPage::renameSelected()
{
    const int row = m_table->currentRow();
    // Nothing is selected, or the table is empty: item() below would return null.
    if (row < 0)
        return;
    // The student is identified by the code. The row is only a place in the table, and its first
    // column is just a running number.
    const qint32 code = m_table->item(row, 2)->data(Qt::UserRole).toInt();
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, QStringLiteral("Rinomina lo studente"),
        QStringLiteral("Nuovo nome dello studente %1 (cognome e nome):").arg(code),
        QLineEdit::Normal, m_table->item(row, 1)->text(), &ok);
    // Tells Cancel from an empty name, since both come back as an empty string.
    if (!ok)
        return;
    if (ConsoleAccess::change(m_access, QStringLiteral("rinomina lo studente %1").arg(code),
                              [&] { TeacherRegister::renameStudent(m_access, code, name); })) {
        reload();
        // The row number is the one from before the reload, so the selection stays at the same
        // place in the table.
        m_table->selectRow(row);
        emit changed();
    }
}

void ClassPage::removeSelected()
{
    const int row = m_table->currentRow();
    // The button works without a selection too, so here the teacher is told what to do, while
    // renameSelected() just returns.
    if (row < 0) {
        ConsoleAccess::showFailure(QStringLiteral("Scegliete uno studente nella tabella."));
        return;
    }
    const qint32 code = m_table->item(row, 2)->data(Qt::UserRole).toInt();
    // A copy, needed again for the note after reload() has replaced the table's items.
    const QString name = m_table->item(row, 1)->text();
    // Enter keeps the student.
    if (MessageBox::show(QStringLiteral("Togliere %1 (codice %2) dalla classe?\nNon sarà più "
                                        "nell'elenco della finestra di accesso; i suoi "
                                        "risultati restano nel registro.")
                             .arg(name)
                             .arg(code),
                         MessageBox::Buttons::YesNo, MessageBox::Icon::Exclamation,
                         ConsoleAccess::title(), MessageBox::Answer::No) != MessageBox::Answer::Yes)
        return;
    // The log gets the code alone, while the note on the page uses the name.
    if (ConsoleAccess::change(m_access,
                              QStringLiteral("toglie lo studente %1 dalla classe").arg(code),
                              [&] { TeacherRegister::removeStudent(m_access, code); })) {
        reload();
        m_note->setText(QStringLiteral("%1 tolto dalla classe").arg(name));
        emit changed();
    }
}
