#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Where a new register goes and whether it starts with the demo class; Crea
// makes it by the rules of `registro create` and keeps the dialog open, with
// the reason, when it cannot.
class NewRegisterDialog : public QDialog
{
    Q_OBJECT
public:
    // `suggested`: the file the students' program looks for, when it is missing.
    explicit NewRegisterDialog(const QString &suggested, QWidget *parent = nullptr);

    QString path() const;
    bool demo() const;

    void accept() override;

private:
    void browse();

    QLineEdit *m_path;
    QCheckBox *m_demo;
};
