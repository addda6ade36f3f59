#pragma once

#include "teacher/teacherregister.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// A test's code, title, page and number: a new one, or one of the register's
// to correct, whose code stays as it is.
class TestDialog : public QDialog
{
    Q_OBJECT
public:
    // A new test; `existing` one to correct.
    explicit TestDialog(QWidget *parent, const TeacherRegister::Test *existing = nullptr);

    QString code() const;
    QString title() const;
    int page() const;
    int number() const;
    // What was typed before, when a refusal asks again.
    void fill(const QString &code, const QString &title, int page, int number);

private:
    QLineEdit *m_code;
    QLineEdit *m_title;
    QSpinBox *m_page;
    QSpinBox *m_number;
};
