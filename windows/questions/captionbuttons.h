#pragma once

#include <QPushButton>
#include <QRadioButton>

// Buttons whose caption wraps onto further lines when it is wider than the
// button, as the designs of the question windows expect.

// An option button; the whole button area takes the click.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

// A command button, its caption centred.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
