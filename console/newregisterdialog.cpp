/*
 * Asks for the path of a new register and creates it from within accept(), so the dialog closes as
 * accepted only after the creation has succeeded. path() and demo() read the widgets directly: the
 * caller can still ask for the path after exec(), and gets the same one that was created.
 */
#include "console/newregisterdialog.h"

#include "console/access.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NewRegisterDialog::NewRegisterDialog(const QString &suggested, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Nuovo registro"));
    auto *form = new QFormLayout(this);
    auto *where = new QHBoxLayout;
    m_path = new QLineEdit(suggested);
    m_path->setObjectName(QStringLiteral("path"));
    m_path->setMinimumWidth(420);
    m_path->setAccessibleName(QStringLiteral("File del nuovo registro"));
    auto *browse = new QPushButton(QStringLiteral("&Sfoglia…"));
    browse->setAutoDefault(false); // Return creates, it does not browse
    where->addWidget(m_path);
    where->addWidget(browse);
    auto *label = new QLabel(QStringLiteral("&File:"));
    // With the buddy set, the label's mnemonic moves the focus to the path field.
    label->setBuddy(m_path);
    form->addRow(label, where);
    m_demo = new QCheckBox(QStringLiteral("Con una classe e tre verifiche di &prova"));
    m_demo->setObjectName(QStringLiteral("demo"));
    form->addRow(m_demo);
    auto *note = new QLabel(QStringLiteral("Il file non deve esistere. Il programma degli "
                                           "studenti lo cerca dove è scritto qui sopra, se "
                                           "non indicate altro."));
    note->setWordWrap(true);
    form->addRow(note);
    auto *buttons = new QDialogButtonBox;
    // The default button, so that Return in the path field creates the register.
    buttons->addButton(QStringLiteral("Crea"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    // QDialog::accept is virtual, so this connection reaches the override below and not the base
    // version, which would close the dialog without creating anything.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &NewRegisterDialog::browse);
    form->addRow(buttons);
}

// Trimmed here, in the one place the text is read, so that the blank check, the creation and the
// caller's opening agree on the path.
QString NewRegisterDialog::path() const
{
    return m_path->text().trimmed();
}

bool NewRegisterDialog::demo() const
{
    return m_demo->isChecked();
}

void NewRegisterDialog::browse()
{
    // The dialog's own question on an existing file would only lead to a
    // refusal: the register never replaces one.
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Dove creare il registro"), path(),
                                     QStringLiteral("Registro (*.mdb);;Tutti i file (*)"), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    // An empty answer means the choice was cancelled: what was typed before stays.
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

// Leaves the dialog open, with its fields as they were, on a blank path or a failed creation, so
// the teacher can correct and try again. Only QDialog::accept() at the end closes it.
void NewRegisterDialog::accept()
{
    if (path().isEmpty()) {
        ConsoleAccess::showFailure(QStringLiteral("Scrivete dove creare il registro."));
        return;
    }
    // A phrase naming the operation for ConsoleAccess::change(): "crea un registro", or "crea un
    // registro con la classe di prova" when the box is ticked.
    const QString what = QStringLiteral("crea un registro%1")
                             .arg(demo() ? QStringLiteral(" con la classe di prova") : QString());
    // The access is built from the typed path, because the register to be changed is the new one
    // and not the one open in the window.
    if (ConsoleAccess::change(TeacherRegister::Access(path()), what,
                              [&] { TeacherRegister::create(path(), demo()); }))
        QDialog::accept();
}
