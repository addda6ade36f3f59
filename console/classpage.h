#pragma once

#include "teacher/teacherregister.h"

#include <QWidget>

class QLabel;
class QTableWidget;

// The class in the register's order; import from a spreadsheet's CSV through
// a preview, renaming a student, taking one out of the class.
class ClassPage : public QWidget
{
    Q_OBJECT
public:
    explicit ClassPage(QWidget *parent = nullptr);

    void setAccess(const TeacherRegister::Access &access);
    void reload();

    // The preview of `path` and, once the teacher confirms, the import.
    void importFile(const QString &path);
    // Asks for the new name of the selected student and stores it.
    void renameSelected();
    // Takes the selected student out of the class after a confirmation.
    void removeSelected();

signals:
    void changed();

private:
    TeacherRegister::Access m_access;
    QTableWidget *m_table;
    QLabel *m_note; // what the last change did
};
