#pragma once

#include "teacher/classlist.h"
#include "teacher/teacherregister.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// The preview of a class file before anything is written: the students it
// will add, and every faulty line with its number and reason, by the rules of
// `registro import-class`. Only a file without faults can be added.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    ImportDialog(const TeacherRegister::Access &access, const QString &fileName,
                 const QByteArray &bytes, QWidget *parent = nullptr);

    // The students to add, once the file is sound.
    const QList<ClassList::Student> &students() const { return m_checked.students; }
    const QList<ClassList::Problem> &problems() const { return m_checked.problems; }

private:
    void recheck();

    TeacherRegister::Access m_access;
    QByteArray m_bytes;
    ClassList::Checked m_checked;
    QRadioButton *m_fromFile;
    QRadioButton *m_sequence;
    QSpinBox *m_firstCode;
    QTableWidget *m_rows;
    QListWidget *m_faults;
    QLabel *m_summary;
    QPushButton *m_add;
};
