#pragma once

#include <QStringList>

class QTableWidget;

// A table the teacher reads and picks rows from, never types into: its
// columns, the one that takes the spare width, compact rows, one row picked
// at a time.
QTableWidget *readOnlyTable(const QString &name, const QStringList &columns, int stretch);
