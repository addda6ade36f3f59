/*
 * Lists the register's tests in a table and carries out the teacher's actions on them: add, edit,
 * lock, delete, and attach, export or preview an exercise. Register reads run inside
 * ConsoleAccess::attempt and writes inside ConsoleAccess::change, whose result tells most actions
 * whether to go on. reload() fills m_tests and the table together, row for row, and selected()
 * relies on that match. After a write the page reloads first and emits changed() second, so a
 * listener that calls tests() finds the new list.
 */
#include "console/testspage.h"

#include "console/access.h"
#include "console/previewdialog.h"
#include "console/tables.h"
#include "console/testdialog.h"
#include "platform/messagebox.h"
#include "teacher/exercises.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Used as column indexes, so the order must match the header labels given in the constructor.
enum Column { Code, Title, Page, Number, Locked };

// One chooser shared by all pages, created at first use; empty means the real folder dialog.
TestsPage::FolderChooser &folderChooser()
{
    static TestsPage::FolderChooser chooser;
    return chooser;
}
} // namespace

TestsPage::TestsPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_table =
        readOnlyTable(QStringLiteral("testsTable"), QStringLiteral("Le verifiche"),
                      {QStringLiteral("Codice"), QStringLiteral("Titolo"), QStringLiteral("Pagina"),
                       QStringLiteral("Numero"), QStringLiteral("Bloccata")},
                      Title);
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Nuova verifica…"));
    auto *edit = new QPushButton(QStringLiteral("&Modifica…"));
    edit->setObjectName(QStringLiteral("edit"));
    auto *remove = new QPushButton(QStringLiteral("&Elimina…"));
    remove->setObjectName(QStringLiteral("delete"));
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    auto *attach = new QPushButton(QStringLiteral("&Allega esercizio…"));
    attach->setObjectName(QStringLiteral("attachExercise"));
    auto *exportButton = new QPushButton(QStringLiteral("Es&porta esercizio…"));
    exportButton->setObjectName(QStringLiteral("exportExercise"));
    auto *preview = new QPushButton(QStringLiteral("An&teprima…"));
    preview->setObjectName(QStringLiteral("previewExercise"));
    buttons->addWidget(attach);
    buttons->addWidget(preview);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TestsPage::addTest);
    connect(edit, &QPushButton::clicked, this, &TestsPage::editSelected);
    connect(remove, &QPushButton::clicked, this, &TestsPage::deleteSelected);
    connect(attach, &QPushButton::clicked, this, &TestsPage::attachExercise);
    connect(exportButton, &QPushButton::clicked, this, &TestsPage::exportExercise);
    connect(preview, &QPushButton::clicked, this, &TestsPage::previewExercise);
    // A double click on the lock column is left out, so that quick clicks on its check box do not
    // open the edit dialog.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column != Locked)
            editSelected();
    });
    // This fires for a change to any item, by the teacher or by code; switched() picks out the
    // lock column and reload() silences the table while filling it.
    connect(m_table, &QTableWidget::itemChanged, this, &TestsPage::switched);
}

void TestsPage::setAccess(const TeacherRegister::Access &access)
{
    m_access = access;
    reload();
}

void TestsPage::reload()
{
    // Cleared first, so a reading that fails leaves an empty table rather than rows from the
    // previous access or state.
    m_tests.clear();
    ConsoleAccess::attempt([&] { m_tests = TeacherRegister::listTests(m_access); });
    // Placing an item emits itemChanged. Without the blocker each lock item set below would reach
    // switched(), which would write to the register and queue another reload, without end.
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(int(m_tests.size()));
    for (int r = 0; r < m_tests.size(); ++r) {
        const TeacherRegister::Test &t = m_tests[r];
        m_table->setItem(r, Code, new QTableWidgetItem(QString::number(t.id)));
        m_table->setItem(r, Title, new QTableWidgetItem(t.name));
        m_table->setItem(r, Page, new QTableWidgetItem(t.page));
        m_table->setItem(r, Number, new QTableWidgetItem(t.number));
        auto *lock = new QTableWidgetItem(t.locked ? QStringLiteral("sì") : QStringLiteral("no"));
        // Leaving out ItemIsEditable keeps the "sì" or "no" text fixed, while ItemIsUserCheckable
        // lets the box be switched.
        lock->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        lock->setCheckState(t.locked ? Qt::Checked : Qt::Unchecked);
        // The lock item carries its test's id, so switched() need not look the row up in m_tests.
        lock->setData(Qt::UserRole, t.id);
        m_table->setItem(r, Locked, lock);
    }
    m_table->resizeColumnToContents(Code);
    m_table->resizeColumnToContents(Locked);
}

void TestsPage::switched(QTableWidgetItem *item)
{
    if (item->column() != Locked)
        return;
    const qint32 id = item->data(Qt::UserRole).toInt();
    // The item already holds the new state when the signal comes: a box just ticked means the test
    // is to be locked.
    const bool locked = item->checkState() == Qt::Checked;
    ConsoleAccess::change(m_access,
                          QStringLiteral("%1 la verifica %2")
                              .arg(locked ? QStringLiteral("blocca") : QStringLiteral("sblocca"))
                              .arg(id),
                          [&] { TeacherRegister::setLocked(m_access, id, locked); });
    // What the register holds now, whatever came of the switch; once the
    // item's own signal is over, since the reading replaces the items.
    QMetaObject::invokeMethod(
        this,
        [this] {
            reload();
            emit changed();
        },
        Qt::QueuedConnection);
}

// The loop ends only when the teacher cancels or the register takes the test. Cancelling after a
// refusal therefore leaves the register and the table as they were.
void TestsPage::addTest()
{
    // A refused test asks again, in a new dialog with what was typed.
    QString code, title;
    int page = 0, number = 0;
    for (;;) {
        TestDialog dialog(this);
        dialog.fill(code, title, page, number);
        if (dialog.exec() != QDialog::Accepted)
            return;
        code = dialog.code();
        title = dialog.title();
        page = dialog.page();
        number = dialog.number();
        if (ConsoleAccess::change(
                m_access, QStringLiteral("aggiunge la verifica %1").arg(code),
                [&] { TeacherRegister::addTestWithCode(m_access, code, title, page, number); })) {
            reload();
            emit changed();
            return;
        }
    }
}

// The pointer goes into m_tests and is good only until the next reload(), so callers copy the test
// or its id before they open a dialog or write.
const TeacherRegister::Test *TestsPage::selected() const
{
    const int row = m_table->currentRow();
    // currentRow() is -1 when no cell is current.
    if (row < 0 || row >= m_tests.size()) {
        ConsoleAccess::showFailure(QStringLiteral("Scegliete una verifica nella tabella."));
        return nullptr;
    }
    return &m_tests[row];
}

void TestsPage::editSelected()
{
    const TeacherRegister::Test *chosen = selected();
    if (!chosen)
        return;
    // A copy, because the dialog runs its own event loop and a reload queued by switched() can run
    // in it, replacing the list the pointer leads into.
    const TeacherRegister::Test test = *chosen;
    // One dialog serves every attempt, so after a refusal it opens again with the corrections
    // still in its fields.
    TestDialog dialog(this, &test);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (ConsoleAccess::change(m_access, QStringLiteral("modifica la verifica %1").arg(test.id),
                                  [&] {
                                      TeacherRegister::editTest(m_access, test.id, dialog.title(),
                                                                dialog.page(), dialog.number());
                                  }))
            break;
    }
    reload();
    emit changed();
}

void TestsPage::deleteSelected()
{
    const TeacherRegister::Test *chosen = selected();
    if (!chosen)
        return;
    const TeacherRegister::Test test = *chosen;
    int results = 0;
    // An unread count must not pass for zero: if the reading fails, the deletion stops here.
    if (!ConsoleAccess::attempt([&] { results = TeacherRegister::resultCount(m_access, test.id); }))
        return;
    if (results > 0) {
        ConsoleAccess::showFailure(
            QStringLiteral("La verifica %1 «%2» ha %3 nel registro: eliminandola andrebbero "
                           "persi. Bloccatela invece, perché non si possa più fare.")
                .arg(test.id)
                .arg(test.name, results == 1 ? QStringLiteral("un risultato")
                                             : QStringLiteral("%1 risultati").arg(results)));
        return;
    }
    // Enter keeps the test.
    if (MessageBox::show(QStringLiteral("Eliminare la verifica %1 «%2»?\nNon ha risultati; il "
                                        "programma %1ProgettazioneDB non potrà più farla.")
                             .arg(test.id)
                             .arg(test.name),
                         MessageBox::Buttons::YesNo, MessageBox::Icon::Exclamation,
                         ConsoleAccess::title(), MessageBox::Answer::No) != MessageBox::Answer::Yes)
        return;
    // The outcome is not checked: the reload below shows what the register holds, whether the test
    // went or stayed.
    ConsoleAccess::change(m_access, QStringLiteral("elimina la verifica %1").arg(test.id),
                          [&] { TeacherRegister::deleteTest(m_access, test.id); });
    reload();
    emit changed();
}

void TestsPage::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

// The folder comes from the function set by setFolderChooser() if there is one, else from the
// dialog; an empty answer means cancelled, and both callers then stop.
QString TestsPage::chooseFolder(const QString &caption)
{
    if (folderChooser())
        return folderChooser()(caption);
    return QFileDialog::getExistingDirectory(this, caption);
}

void TestsPage::attachExercise()
{
    const TeacherRegister::Test *chosen = selected();
    if (!chosen)
        return;
    const qint32 id = chosen->id;
    const QString dir =
        chooseFolder(QStringLiteral("La cartella dell'esercizio della verifica %1").arg(id));
    if (dir.isEmpty())
        return;
    QList<Exercise::Fault> faults;
    const std::optional<Exercise::Pack> pack = TeacherExercises::checkFolder(dir, &faults);
    // Both conditions matter: a pack that comes with faults is not stored, and one that is absent
    // cannot be dereferenced below.
    if (!faults.isEmpty() || !pack) {
        QStringList report;
        for (const Exercise::Fault &f : faults)
            report << Exercise::describe(f, dir);
        ConsoleAccess::showFailure(
            QStringLiteral("L'esercizio ha degli errori, nulla è stato messo nel registro:\n%1")
                .arg(report.join(u'\n')));
        return;
    }
    if (ConsoleAccess::change(m_access,
                              QStringLiteral("allega un esercizio alla verifica %1").arg(id),
                              [&] { TeacherExercises::store(m_access, id, *pack); })) {
        MessageBox::show(QStringLiteral("Esercizio «%1» (versione %2) messo nel registro per la "
                                        "verifica %3.")
                             .arg(pack->title, pack->version)
                             .arg(id),
                         MessageBox::Buttons::Ok, MessageBox::Icon::None, ConsoleAccess::title());
        reload();
        emit changed();
    }
}

void TestsPage::exportExercise()
{
    const TeacherRegister::Test *chosen = selected();
    if (!chosen)
        return;
    const qint32 id = chosen->id;
    std::optional<Exercise::Pack> pack;
    // A failed reading ends here; a reading that succeeds but finds no pack goes on to the
    // explanation below. The two cases must stay apart, or a failure would be reported as a test
    // without its own exercise.
    if (!ConsoleAccess::attempt([&] { pack = TeacherExercises::exercisePack(m_access, id); }))
        return;
    if (!pack) {
        ConsoleAccess::showFailure(
            QStringLiteral("La verifica %1 non ha un esercizio nel registro: fa quello del "
                           "programma, che si esporta dalla %2.")
                .arg(id)
                .arg(TeacherExercises::BuiltInTest));
        return;
    }
    const QString dir = chooseFolder(
        QStringLiteral("Una cartella nuova per l'esercizio della verifica %1").arg(id));
    if (dir.isEmpty())
        return;
    QString error;
    // Only the chosen folder is written, not the register, so this method neither reloads nor
    // emits changed().
    if (!Exercise::writeFolder(*pack, dir, &error)) {
        ConsoleAccess::showFailure(error);
        return;
    }
    MessageBox::show(QStringLiteral("Esercizio della verifica %1 scritto in %2 (%3 domande).")
                         .arg(id)
                         .arg(QDir::toNativeSeparators(dir))
                         .arg(pack->designs.size()),
                     MessageBox::Buttons::Ok, MessageBox::Icon::None, ConsoleAccess::title());
}

void TestsPage::previewExercise()
{
    const TeacherRegister::Test *chosen = selected();
    if (!chosen)
        return;
    const qint32 id = chosen->id;
    std::optional<TeacherExercises::TestExercise> exercise;
    if (!ConsoleAccess::attempt([&] { exercise = TeacherExercises::testExercise(m_access, id); }))
        return;
    // The model and the pack are moved into the dialog, so the local exercise must not be used
    // after this line.
    PreviewDialog dialog(id, std::move(exercise->model), std::move(exercise->pack), this);
    dialog.exec();
}
