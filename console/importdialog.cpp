/*
 * Previews the import of a class from a CSV file and lets the teacher choose where the codes come
 * from. The constructor parses the bytes once and builds the widgets; recheck() then runs at the
 * start and after each change of that choice, rebuilding the checked list, the faults, the
 * warnings and the table. Faults disable the Add button, warnings do not. The dialog writes
 * nothing to the register: accepting only closes it, and the caller takes the students from it and
 * stores them.
 */
#include "console/importdialog.h"

#include "console/tables.h"
#include "core/failure.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <map>

namespace {
// The order of the table's columns; the headings in the constructor and the cells in fillRows()
// have to follow it.
enum Column { Line, Name, Code, Note };

QListWidget *listOf(const QString &name, const QString &accessibleName)
{
    auto *list = new QListWidget;
    list->setObjectName(name);
    forKeyboard(list, accessibleName);
    return list;
}

QString lineText(const ClassList::Problem &p)
{
    // The command's hint, in this dialog's words.
    const QString text = QString(p.text).replace(
        QStringLiteral("usa --first-code N"), QStringLiteral("scegliete «Codici in sequenza da»"));
    return p.line > 0 ? QStringLiteral("riga %1: %2").arg(p.line).arg(text) : text;
}
} // namespace

ImportDialog::ImportDialog(const TeacherRegister::Access &access, const QString &fileName,
                           const QByteArray &bytes, QWidget *parent)
    : QDialog(parent), m_access(access), m_file(Csv::read(bytes))
{
    setWindowTitle(QStringLiteral("Importa la classe"));
    resize(720, 620);
    try {
        // Read once and kept, for the first free code and the warnings about names. If it fails
        // the class counts as empty and the dialog still opens.
        m_class = TeacherRegister::classList(m_access);
    } catch (const Failure &) {
        // The check below reads the register again and tells why.
    } catch (const TeacherRegister::Refused &) {
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File: %1").arg(fileName)));

    auto *codes = new QHBoxLayout;
    m_fromFile = new QRadioButton(QStringLiteral("Codici dal &file (IdAlunno)"));
    m_sequence = new QRadioButton(QStringLiteral("Codici in se&quenza da"));
    m_firstCode = new QSpinBox;
    m_firstCode->setObjectName(QStringLiteral("firstCode"));
    m_firstCode->setAccessibleName(QStringLiteral("Primo codice"));
    m_firstCode->setRange(1, std::numeric_limits<int>::max());
    // Numbers after the class's, so that a class added to another does not clash.
    qint32 highest = 0;
    for (const ResultsTable::Student &s : m_class)
        highest = std::max(highest, s.code);
    // One above the highest code in the class: 3, 12 and 7 give 13, an empty class gives 1. If the
    // highest is already the largest int, adding 1 would overflow, so it starts from 1.
    m_firstCode->setValue(highest < std::numeric_limits<int>::max() ? highest + 1 : 1);
    // A file without a code column can only be numbered.
    (ClassList::fittingCodes(m_file) == ClassList::Codes::FromFile ? m_fromFile : m_sequence)
        ->setChecked(true);
    codes->addWidget(m_fromFile);
    codes->addWidget(m_sequence);
    codes->addWidget(m_firstCode);
    codes->addStretch();
    layout->addLayout(codes);

    layout->addWidget(new QLabel(QStringLiteral("Le righe del file:")));
    m_rows = readOnlyTable(QStringLiteral("rows"), QStringLiteral("Le righe del file"),
                           {QStringLiteral("Riga"), QStringLiteral("Alunno"),
                            QStringLiteral("Codice"), QStringLiteral("Nota")},
                           Note);
    layout->addWidget(m_rows, 3);

    layout->addWidget(new QLabel(QStringLiteral("Righe sbagliate:")));
    m_faults = listOf(QStringLiteral("faults"), QStringLiteral("Righe sbagliate"));
    layout->addWidget(m_faults, 1);
    layout->addWidget(new QLabel(QStringLiteral("Da controllare:")));
    m_warnings = listOf(QStringLiteral("warnings"), QStringLiteral("Da controllare"));
    layout->addWidget(m_warnings, 1);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox;
    m_add = buttons->addButton(QStringLiteral("Aggiungi"), QDialogButtonBox::AcceptRole);
    m_add->setObjectName(QStringLiteral("add"));
    // Enter adds the students, but only while recheck() leaves the button enabled.
    m_add->setDefault(true);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The two radio buttons exclude each other, so this one toggles at each switch and listening
    // to both would check twice. The connections come after the first choice and value are set:
    // recheck() uses the table, the lists and the button, which did not exist yet at that point.
    connect(m_fromFile, &QRadioButton::toggled, this, &ImportDialog::recheck);
    connect(m_firstCode, &QSpinBox::valueChanged, this, [this] {
        // The first code matters only to codes in sequence; with the file's own codes a new check
        // would change nothing.
        if (m_sequence->isChecked())
            recheck();
    });
    // The first check, so that the dialog opens with its rows and its button in the right state.
    recheck();
}

void ImportDialog::recheck()
{
    const bool sequence = m_sequence->isChecked();
    m_firstCode->setEnabled(sequence);
    // The rows before a malformed line are shown too, with that line marked.
    Csv::Table readable = m_file;
    // Cleared in the copy alone; m_file keeps the malformed line for the fault added below.
    readable.badLine = 0;
    // Replaces the whole result of the last check, so the faults and warnings appended below do
    // not pile up from one run to the next.
    m_checked = ClassList::check(readable,
                                 sequence ? ClassList::Codes::Sequence : ClassList::Codes::FromFile,
                                 m_firstCode->value());
    // This fault keeps the import disabled even when the rows read before the malformed line are
    // in order.
    if (!m_file.ok())
        m_checked.problems.append({m_file.badLine, m_file.problem, {}});
    // Codes the register already has refuse the list too; reading them
    // writes nothing.
    if (m_checked.problems.isEmpty()) {
        try {
            // Asked only for a list with no faults of its own. It takes the codes as now chosen,
            // so moving the first code can clear a conflict.
            m_checked.problems = TeacherRegister::importConflicts(m_access, m_checked.students);
        } catch (const Failure &failure) {
            m_checked.problems.append({0, failure.description(), {}});
        } catch (const TeacherRegister::Refused &refused) {
            m_checked.problems.append({0, refused.message, {}});
        }
    }
    // A name the class has already: the same file imported twice, say.
    QHash<QString, qint32> present;
    // Names are compared without regard to case or extra spaces, so "ROSSI  Maria" matches "Rossi
    // Maria". If two students in the class share a name, the warning shows the code of the later
    // one.
    for (const ResultsTable::Student &s : m_class)
        present.insert(s.name.simplified().toCaseFolded(), s.code);
    for (const ClassList::Student &s : m_checked.students)
        if (const auto at = present.constFind(s.name.simplified().toCaseFolded());
            at != present.cend())
            m_checked.warnings.append(
                {s.line, QStringLiteral("«%1» è già nella classe (codice %2)").arg(s.name).arg(*at),
                 s.name});
    const auto byLine = [](const auto &a, const auto &b) { return a.line < b.line; };
    std::stable_sort(m_checked.problems.begin(), m_checked.problems.end(), byLine);
    std::stable_sort(m_checked.warnings.begin(), m_checked.warnings.end(), byLine);
    fillRows();

    m_faults->clear();
    for (const ClassList::Problem &p : m_checked.problems)
        m_faults->addItem(lineText(p));
    m_warnings->clear();
    for (const ClassList::Problem &p : m_checked.warnings)
        m_warnings->addItem(lineText(p));
    const qsizetype count = m_checked.students.size();
    // An empty list has no faults but nothing to add either, so at least one student is required.
    // Warnings are left out on purpose: two students may share a name.
    const bool sound = m_checked.problems.isEmpty() && count > 0;
    m_add->setEnabled(sound);
    m_add->setText(count == 1 ? QStringLiteral("Aggiungi 1 studente")
                              : QStringLiteral("Aggiungi %1 studenti").arg(count));
    m_summary->setText(sound ? QStringLiteral("Nulla è ancora stato scritto: «Aggiungi» scrive "
                                              "questi studenti nel registro, in quest'ordine.")
                             : QStringLiteral("Il file ha righe sbagliate: correggetele nel "
                                              "foglio di calcolo e importatelo di nuovo. Nulla "
                                              "è stato scritto."));
}

void ImportDialog::fillRows()
{
    // Every line in the file's order: the students, the faulty lines among them.
    struct Shown
    {
        QString name, code, note;
        bool faulty = false;
    };
    // A map keeps the rows sorted by line and merges what is known about one line, whichever list
    // it comes from.
    std::map<int, Shown> lines;
    for (const ClassList::Student &s : m_checked.students)
        lines[s.line] = {s.name, QString::number(s.code), {}, false};
    for (const ClassList::Problem &p : m_checked.warnings) {
        QString &note = lines[p.line].note;
        // Several warnings on one line share its note, separated by semicolons.
        note += (note.isEmpty() ? QString() : QStringLiteral("; ")) + p.text;
    }
    for (const ClassList::Problem &p : m_checked.problems) {
        // A problem without a line has no row to go in; it appears only in the list of faults.
        if (p.line <= 0)
            continue;
        Shown &shown = lines[p.line];
        // The name from the checked student stays if there is one; otherwise the row was made just
        // now and takes the name the problem carries.
        if (shown.name.isEmpty())
            shown.name = p.name;
        // Replaces any warnings already noted on the line, which is why the problems are gone
        // through after them; the warnings can still be read in their own list.
        shown.note = QStringLiteral("Sbagliata: ") + p.text;
        shown.faulty = true;
    }
    // Sets the rows to this check's number of lines, dropping those left over from a longer one;
    // setItem() below then replaces the items that remain.
    m_rows->setRowCount(int(lines.size()));
    int r = 0;
    for (const auto &[line, shown] : lines) {
        const QStringList cells = {QString::number(line), shown.name, shown.code, shown.note};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (shown.faulty)
                item->setForeground(QColor(0xa0, 0x10, 0x10));
            m_rows->setItem(r, c, item);
        }
        ++r;
    }
    m_rows->resizeColumnToContents(Line);
    m_rows->resizeColumnToContents(Name);
    m_rows->resizeColumnToContents(Code);
}
