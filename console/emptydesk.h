#pragma once

#include <QWidget>

class QLabel;

// What the console shows with no register open: the way to make one or to
// open one, in place of the pages.
class EmptyDesk : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyDesk(QWidget *parent = nullptr);

    // Why no register is open, or nothing.
    void setReason(const QString &text);

signals:
    void newAsked();
    void openAsked();
    void serverAsked();

private:
    QLabel *m_reason;
};
