#pragma once

#include "teacher/classlist.h"
#include "teacher/csv.h"
#include "teacher/teacherregister.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// The preview of a class file before anything is written, by the rules of
// `registro import-class`: every line of the file with the student it adds,
// the faulty ones marked with their reason, and what deserves a second look
// (a name twice, a first name missing). The codes come the way the file can
// give them; only a file without faults can be added.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    ImportDialog(const TeacherRegister::Access &access, const QString &fileName,
                 const QByteArray &bytes, QWidget *parent = nullptr);

    // The students to add, once the file is sound.
    const QList<ClassList::Student> &students() const { return m_checked.students; }
    const QList<ClassList::Problem> &problems() const { return m_checked.problems; }
    const QList<ClassList::Problem> &warnings() const { return m_checked.warnings; }

private:
    void recheck();
    void fillRows();

    TeacherRegister::Access m_access;
    Csv::Table m_file;
    QList<ResultsTable::Student> m_class; // the register's, as the dialog opened
    ClassList::Checked m_checked;
    QRadioButton *m_fromFile;
    QRadioButton *m_sequence;
    QSpinBox *m_firstCode;
    QTableWidget *m_rows;
    QListWidget *m_faults;
    QListWidget *m_warnings;
    QLabel *m_summary;
    QPushButton *m_add;
};
