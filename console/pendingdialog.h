#pragma once

#include "teacher/teacherregister.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The results a computer kept because the register could not take them, read
// from that computer's data folder (this one's, or one brought on a stick),
// and their delivery into the open register.
class PendingDialog : public QDialog
{
    Q_OBJECT
public:
    PendingDialog(const TeacherRegister::Access &access, QWidget *parent = nullptr);

    void setFolder(const QString &folder);
    // Delivers the waiting rows into the register and reads the folder again.
    void deliver();

private:
    void reload();
    void browse();

    TeacherRegister::Access m_access;
    QLineEdit *m_folder;
    QTableWidget *m_table;
    QLabel *m_summary;
    QPushButton *m_deliver;
};
