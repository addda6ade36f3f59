#pragma once

#include <QStringList>

class QTableWidget;

class QAbstractItemView;

// A table the teacher reads and picks rows from, never types into: its
// columns, the one that takes the spare width, compact rows, one row picked
// at a time; named for a screen reader, and left by Tab.
QTableWidget *readOnlyTable(const QString &name, const QString &accessibleName,
                            const QStringList &columns, int stretch);

// What every table and list of the console does for the keyboard and a screen
// reader: Tab goes on to the next control (the arrows move within), and the
// view has a name to be read by.
void forKeyboard(QAbstractItemView *view, const QString &accessibleName);
