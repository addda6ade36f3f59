#include "console/testspage.h"

#include "console/access.h"
#include "console/tables.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { Code, Title, Page, Number, Locked };

// The fields of a new test; OK is checked by the caller, which keeps the
// dialog open on a refusal.
class NewTestDialog : public QDialog
{
public:
    explicit NewTestDialog(QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Nuova verifica"));
        auto *form = new QFormLayout(this);
        code = new QLineEdit;
        code->setObjectName(QStringLiteral("code"));
        code->setMaxLength(3);
        code->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), code));
        code->setPlaceholderText(QStringLiteral("per esempio 315"));
        title = new QLineEdit;
        title->setObjectName(QStringLiteral("title"));
        title->setMinimumWidth(360);
        page = new QSpinBox;
        page->setObjectName(QStringLiteral("page"));
        page->setRange(0, 9999);
        number = new QSpinBox;
        number->setObjectName(QStringLiteral("number"));
        number->setRange(0, 9999);
        form->addRow(QStringLiteral("Codice (tre cifre):"), code);
        form->addRow(QStringLiteral("Titolo dell'esercizio:"), title);
        form->addRow(QStringLiteral("Pagina:"), page);
        form->addRow(QStringLiteral("Numero:"), number);
        auto *buttons = new QDialogButtonBox;
        buttons->addButton(QStringLiteral("Aggiungi"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(buttons);
    }

    QLineEdit *code;
    QLineEdit *title;
    QSpinBox *page;
    QSpinBox *number;
};
} // namespace

TestsPage::TestsPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_table =
        readOnlyTable(QStringLiteral("testsTable"),
                      {QStringLiteral("Codice"), QStringLiteral("Titolo"), QStringLiteral("Pagina"),
                       QStringLiteral("Numero"), QStringLiteral("Bloccata")},
                      Title);
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Nuova verifica…"));
    buttons->addWidget(add);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TestsPage::addTest);
    connect(m_table, &QTableWidget::itemChanged, this, &TestsPage::switched);
}

void TestsPage::setAccess(const TeacherRegister::Access &access)
{
    m_access = access;
    reload();
}

void TestsPage::reload()
{
    m_tests.clear();
    ConsoleAccess::attempt([&] { m_tests = TeacherRegister::listTests(m_access); });
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(int(m_tests.size()));
    for (int r = 0; r < m_tests.size(); ++r) {
        const TeacherRegister::Test &t = m_tests[r];
        m_table->setItem(r, Code, new QTableWidgetItem(QString::number(t.id)));
        m_table->setItem(r, Title, new QTableWidgetItem(t.name));
        m_table->setItem(r, Page, new QTableWidgetItem(t.page));
        m_table->setItem(r, Number, new QTableWidgetItem(t.number));
        auto *lock = new QTableWidgetItem(t.locked ? QStringLiteral("sì") : QStringLiteral("no"));
        lock->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        lock->setCheckState(t.locked ? Qt::Checked : Qt::Unchecked);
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
    const bool locked = item->checkState() == Qt::Checked;
    ConsoleAccess::attempt([&] { TeacherRegister::setLocked(m_access, id, locked); });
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

void TestsPage::addTest()
{
    // A refused test asks again, in a new dialog with what was typed.
    QString code, title;
    int page = 0, number = 0;
    for (;;) {
        NewTestDialog dialog(this);
        dialog.code->setText(code);
        dialog.title->setText(title);
        dialog.page->setValue(page);
        dialog.number->setValue(number);
        if (dialog.exec() != QDialog::Accepted)
            return;
        code = dialog.code->text();
        title = dialog.title->text();
        page = dialog.page->value();
        number = dialog.number->value();
        if (ConsoleAccess::attempt(
                [&] { TeacherRegister::addTestWithCode(m_access, code, title, page, number); })) {
            reload();
            emit changed();
            return;
        }
    }
}
