#include "console/importdialog.h"

#include "console/tables.h"
#include "core/failure.h"
#include "teacher/csv.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

ImportDialog::ImportDialog(const TeacherRegister::Access &access, const QString &fileName,
                           const QByteArray &bytes, QWidget *parent)
    : QDialog(parent), m_access(access), m_bytes(bytes)
{
    setWindowTitle(QStringLiteral("Importa la classe"));
    resize(620, 560);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File: %1").arg(fileName)));

    auto *codes = new QHBoxLayout;
    m_fromFile = new QRadioButton(QStringLiteral("Codici dal file (IdAlunno)"));
    m_sequence = new QRadioButton(QStringLiteral("Codici in sequenza da"));
    m_firstCode = new QSpinBox;
    m_firstCode->setRange(1, std::numeric_limits<int>::max());
    m_fromFile->setChecked(true);
    codes->addWidget(m_fromFile);
    codes->addWidget(m_sequence);
    codes->addWidget(m_firstCode);
    codes->addStretch();
    layout->addLayout(codes);

    layout->addWidget(new QLabel(QStringLiteral("Studenti da aggiungere:")));
    m_rows = readOnlyTable(
        QStringLiteral("rows"),
        {QStringLiteral("Riga"), QStringLiteral("Alunno"), QStringLiteral("Codice")}, 1);
    layout->addWidget(m_rows, 3);

    layout->addWidget(new QLabel(QStringLiteral("Righe sbagliate:")));
    m_faults = new QListWidget;
    m_faults->setObjectName(QStringLiteral("faults"));
    layout->addWidget(m_faults, 1);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox;
    m_add = buttons->addButton(QStringLiteral("Aggiungi"), QDialogButtonBox::AcceptRole);
    m_add->setObjectName(QStringLiteral("add"));
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_fromFile, &QRadioButton::toggled, this, &ImportDialog::recheck);
    connect(m_firstCode, &QSpinBox::valueChanged, this, [this] {
        if (m_sequence->isChecked())
            recheck();
    });
    recheck();
}

void ImportDialog::recheck()
{
    const bool sequence = m_sequence->isChecked();
    m_firstCode->setEnabled(sequence);
    m_checked = ClassList::check(Csv::read(m_bytes),
                                 sequence ? ClassList::Codes::Sequence : ClassList::Codes::FromFile,
                                 m_firstCode->value());
    // Codes the register already has refuse the list too; reading them
    // writes nothing.
    if (m_checked.problems.isEmpty()) {
        try {
            m_checked.problems = TeacherRegister::importConflicts(m_access, m_checked.students);
        } catch (const Failure &failure) {
            m_checked.problems.append({0, failure.description()});
        }
    }
    std::stable_sort(m_checked.problems.begin(), m_checked.problems.end(),
                     [](const auto &a, const auto &b) { return a.line < b.line; });

    m_rows->setRowCount(int(m_checked.students.size()));
    for (int r = 0; r < m_checked.students.size(); ++r) {
        const ClassList::Student &s = m_checked.students[r];
        m_rows->setItem(r, 0, new QTableWidgetItem(QString::number(s.line)));
        m_rows->setItem(r, 1, new QTableWidgetItem(s.name));
        m_rows->setItem(r, 2, new QTableWidgetItem(QString::number(s.code)));
    }
    m_faults->clear();
    for (const ClassList::Problem &p : m_checked.problems) {
        // The command's hint, in this dialog's words.
        const QString text =
            QString(p.text).replace(QStringLiteral("usa --first-code N"),
                                    QStringLiteral("scegliete «Codici in sequenza da»"));
        m_faults->addItem(p.line > 0 ? QStringLiteral("riga %1: %2").arg(p.line).arg(text) : text);
    }
    const bool sound = m_checked.problems.isEmpty() && !m_checked.students.isEmpty();
    m_add->setEnabled(sound);
    m_add->setText(QStringLiteral("Aggiungi %1 studenti").arg(m_checked.students.size()));
    m_summary->setText(sound ? QStringLiteral("Nulla è ancora stato scritto: «Aggiungi» scrive "
                                              "questi studenti nel registro, in quest'ordine.")
                             : QStringLiteral("Il file ha righe sbagliate: correggetele nel "
                                              "foglio di calcolo e importatelo di nuovo. Nulla "
                                              "è stato scritto."));
}
