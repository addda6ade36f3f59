/*
 * Collects a test's code, title, page and number and hands them back through getters; it writes
 * nothing to the register itself. The caller runs the dialog, reads the getters after acceptance
 * and may run it again or refill it when the change is refused. The existing test is read only
 * during construction, so the dialog keeps no pointer to it.
 */
#include "console/testdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

TestDialog::TestDialog(QWidget *parent, const TeacherRegister::Test *existing) : QDialog(parent)
{
    setWindowTitle(existing ? QStringLiteral("Modifica la verifica %1").arg(existing->id)
                            : QStringLiteral("Nuova verifica"));
    auto *form = new QFormLayout(this);
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setMaxLength(3);
    // Typing is limited to digits, but an empty or shorter code is acceptable too: code() can
    // return "" or "7" as well as "315".
    m_code->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_code));
    m_code->setPlaceholderText(QStringLiteral("per esempio 315"));
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMinimumWidth(360);
    m_page = new QSpinBox;
    m_page->setObjectName(QStringLiteral("page"));
    m_page->setRange(0, 9999);
    m_number = new QSpinBox;
    m_number->setObjectName(QStringLiteral("number"));
    m_number->setRange(0, 9999);
    form->addRow(QStringLiteral("Codice (tre cifre):"), m_code);
    form->addRow(QStringLiteral("Titolo dell'esercizio:"), m_title);
    form->addRow(QStringLiteral("Pagina:"), m_page);
    form->addRow(QStringLiteral("Numero:"), m_number);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(existing ? QStringLiteral("Salva") : QStringLiteral("Aggiungi"),
                       QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    if (existing) {
        // The programs carry the code in their file names: it cannot change.
        m_code->setReadOnly(true);
        // Page and number are text in the register: "41" becomes 41, while empty or non-numeric
        // text becomes 0. Read-only stops typing, not setText(), so the code can still be filled
        // in.
        fill(QString::number(existing->id), existing->name, existing->page.toInt(),
             existing->number.toInt());
        m_title->setFocus();
    }
}

QString TestDialog::code() const
{
    return m_code->text();
}

QString TestDialog::title() const
{
    return m_title->text();
}

int TestDialog::page() const
{
    return m_page->value();
}

int TestDialog::number() const
{
    return m_number->value();
}

// The spin boxes clamp to their range of 0 to 9999, so a page of 12000 would show as 9999.
void TestDialog::fill(const QString &code, const QString &title, int page, int number)
{
    m_code->setText(code);
    m_title->setText(title);
    m_page->setValue(page);
    m_number->setValue(number);
}
