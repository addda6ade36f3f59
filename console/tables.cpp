/*
 * Builds the console's read-only tables and gives views their shared keyboard and screen reader
 * settings; readOnlyTable() applies forKeyboard() to each table it makes.
 */
#include "console/tables.h"

#include <QHeaderView>
#include <QTableWidget>

void forKeyboard(QAbstractItemView *view, const QString &accessibleName)
{
    view->setTabKeyNavigation(false);
    view->setAccessibleName(accessibleName);
}

QTableWidget *readOnlyTable(const QString &name, const QString &accessibleName,
                            const QStringList &columns, int stretch)
{
    auto *table = new QTableWidget(0, int(columns.size()));
    table->setObjectName(name);
    forKeyboard(table, accessibleName);
    table->setHorizontalHeaderLabels(columns);
    // The stretch index counts from zero and must be one of the columns created above.
    table->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    // This stops text editing only: a checkable item can still be switched.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}
