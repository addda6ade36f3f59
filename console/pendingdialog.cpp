/*
 * Lists the results kept in a computer's data folder and delivers the waiting ones into the open
 * register. Each choice of folder goes through setFolder(), which reloads the table, the count and
 * the state of the delivery button together. deliver() works on the folder shown, then reloads it
 * and puts the outcome in the summary.
 */
#include "console/pendingdialog.h"

#include "console/access.h"
#include "console/tables.h"
#include "teacher/pendingverbs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

PendingDialog::PendingDialog(const TeacherRegister::Access &access, QWidget *parent)
    : QDialog(parent), m_access(access)
{
    setWindowTitle(QStringLiteral("Risultati conservati da un computer"));
    resize(860, 420);
    auto *layout = new QVBoxLayout(this);
    auto *where = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Cartella dei dati del &computer:"));
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("folder"));
    // Read-only, so the path changes only through setFolder() and matches the rows last asked for.
    m_folder->setReadOnly(true);
    label->setBuddy(m_folder);
    auto *browse = new QPushButton(QStringLiteral("&Sfoglia…"));
    // Keeps Return from opening the folder chooser.
    browse->setAutoDefault(false);
    where->addWidget(label);
    where->addWidget(m_folder, 1);
    where->addWidget(browse);
    layout->addLayout(where);

    // The queue's own rows, as `registro pending` writes them.
    const QStringList header = PendingVerbs::pending(PendingVerbs::thisComputersFolder()).front();
    // The columns are fixed here from the header row of this computer's folder, and stay the same
    // when another folder is chosen.
    m_table = readOnlyTable(QStringLiteral("pendingTable"), QStringLiteral("Risultati conservati"),
                            header, 2);
    layout->addWidget(m_table, 1);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox;
    m_deliver =
        buttons->addButton(QStringLiteral("&Consegna al registro"), QDialogButtonBox::ActionRole);
    m_deliver->setObjectName(QStringLiteral("deliver"));
    buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    // The close button only has the reject role, so the dialog never ends as accepted, even after
    // a delivery.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_deliver, &QPushButton::clicked, this, &PendingDialog::deliver);
    connect(browse, &QPushButton::clicked, this, &PendingDialog::browse);
    layout->addWidget(buttons);

    // Last, because it runs reload(), which uses the table, the summary and the delivery button
    // made above.
    setFolder(PendingVerbs::thisComputersFolder());
}

void PendingDialog::setFolder(const QString &folder)
{
    m_folder->setText(folder);
    reload();
}

void PendingDialog::browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("La cartella dei dati del computer"), m_folder->text());
    // Empty when the choice was cancelled: the folder and its rows stay.
    if (!chosen.isEmpty())
        setFolder(chosen);
}

// Fills everything from the folder shown. If the reading yields nothing, `rows` stays empty, the
// table is emptied and delivery is disabled.
void PendingDialog::reload()
{
    QList<QStringList> rows;
    ConsoleAccess::attempt([&] { rows = PendingVerbs::pending(m_folder->text()); });
    // Checked first, because removeFirst() must not be called on an empty list.
    if (!rows.isEmpty())
        rows.removeFirst(); // the header
    int waiting = 0;
    // Also drops the rows left over from a longer list shown before.
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Bounded by the row and by the table, as a row may have more or fewer cells than the
        // header taken in the constructor.
        for (int c = 0; c < rows[r].size() && c < m_table->columnCount(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        // The comparison adds 1 or 0: of three rows, two with "in attesa" in their first cell give
        // a count of 2. The others are listed but not counted.
        waiting += rows[r].front() == QStringLiteral("in attesa");
    }
    m_table->resizeColumnsToContents();
    const bool open = !m_access.source.isEmpty();
    // Delivery needs both an open register to write into and at least one waiting row.
    m_deliver->setEnabled(open && waiting > 0);
    if (rows.isEmpty())
        m_summary->setText(QStringLiteral("Questo computer non tiene risultati per il registro."));
    else
        m_summary->setText(
            QStringLiteral("%1 in attesa di consegna. %2")
                .arg(waiting)
                .arg(open ? QStringLiteral("«Consegna al registro» li scrive nel registro aperto; "
                                           "quelli già nel registro restano da parte.")
                          : QStringLiteral("Aprite prima il registro in cui consegnarli.")));
}

// Filled through the reference captured by the lambda, `d` is read only after change() has
// reported success. On failure the method returns with the table and the summary as they were.
void PendingDialog::deliver()
{
    Pending::Delivery d;
    const QString what =
        QStringLiteral("consegna i risultati conservati in %1").arg(m_folder->text());
    if (!ConsoleAccess::change(
            m_access, what, [&] { d = PendingVerbs::deliver(m_folder->text(), m_access, false); }))
        return;
    // Must come before the summary is set below: reload() writes its own text there and would
    // replace the delivery's outcome.
    reload();
    QString text = QStringLiteral("%1 consegnati, %2 messi da parte perché già nel registro, "
                                  "%3 ancora in attesa.")
                       .arg(d.delivered)
                       .arg(d.keptAside)
                       .arg(d.waiting);
    // The reason is added only when something is still waiting, for instance after 3 delivered and
    // 1 left.
    if (d.waiting)
        text += u' ' + d.why;
    m_summary->setText(text);
}
