#include "console/classpage.h"

#include "console/access.h"
#include "console/importdialog.h"
#include "console/tables.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ClassPage::ClassPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_table = readOnlyTable(
        QStringLiteral("classTable"),
        {QStringLiteral("N."), QStringLiteral("Alunno"), QStringLiteral("Codice")}, 1);
    layout->addWidget(m_table);

    auto *buttons = new QHBoxLayout;
    auto *import = new QPushButton(QStringLiteral("&Importa da CSV…"));
    auto *rename = new QPushButton(QStringLiteral("Ri&nomina…"));
    rename->setObjectName(QStringLiteral("rename"));
    buttons->addWidget(import);
    buttons->addWidget(rename);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Importa la classe"), QString(),
            QStringLiteral("File CSV (*.csv *.txt);;Tutti i file (*)"));
        if (!path.isEmpty())
            importFile(path);
    });
    connect(rename, &QPushButton::clicked, this, &ClassPage::renameSelected);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &ClassPage::renameSelected);
}

void ClassPage::setAccess(const TeacherRegister::Access &access)
{
    m_access = access;
    reload();
}

void ClassPage::reload()
{
    QList<ResultsTable::Student> students;
    ConsoleAccess::attempt([&] { students = TeacherRegister::classList(m_access); });
    m_table->setRowCount(int(students.size()));
    for (int r = 0; r < students.size(); ++r) {
        m_table->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        m_table->setItem(r, 1, new QTableWidgetItem(students[r].name));
        auto *code = new QTableWidgetItem(QString::number(students[r].code));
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
    ImportDialog preview(m_access, path, file.readAll(), this);
    if (preview.exec() != QDialog::Accepted)
        return;
    if (ConsoleAccess::attempt(
            [&] { TeacherRegister::importClass(m_access, preview.students()); })) {
        reload();
        emit changed();
    }
}

void ClassPage::renameSelected()
{
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    const qint32 code = m_table->item(row, 2)->data(Qt::UserRole).toInt();
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, QStringLiteral("Rinomina lo studente"),
        QStringLiteral("Nuovo nome dello studente %1 (cognome e nome):").arg(code),
        QLineEdit::Normal, m_table->item(row, 1)->text(), &ok);
    if (!ok)
        return;
    if (ConsoleAccess::attempt([&] { TeacherRegister::renameStudent(m_access, code, name); })) {
        reload();
        m_table->selectRow(row);
        emit changed();
    }
}
