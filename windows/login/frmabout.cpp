#include "windows/login/frmabout.h"

#include "platform/faces.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "windows/panel/frmvalutazione.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {
// The design's colours and faces as palette and font: the look of style
// sheets without their engine, which costs the login's start-up.
void setRole(QWidget *w, QPalette::ColorRole role, QColor colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

void setFace(QWidget *w, qreal points, bool bold = false)
{
    QFont f(Faces::shown(QStringLiteral("MS Sans Serif")));
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}
} // namespace

frmAbout::frmAbout()
{
    ui.setupUi(this);
    setRole(ui.lblTitle, QPalette::WindowText, Qt::black);
    ui.Line1_0->setAutoFillBackground(true);
    setRole(ui.Line1_0, QPalette::Window, Qt::white);
    ui.Line1_1->setAutoFillBackground(true);
    setRole(ui.Line1_1, QPalette::Window, QColor(128, 128, 128));
    setRole(ui.lblDisclaimer, QPalette::WindowText, Qt::black);
    setFace(ui.lblDisclaimer, 8.25, true);
    setFace(ui.CmbNomeALunno, 9.75);
    // A fixed dialog frame: a close box, neither minimize nor maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setAccessibleRole(QAccessible::Dialog);
    // A choose-only list starts with nothing chosen.
    ui.cmbComputer->setCurrentIndex(-1);
    // Enter on a focused button presses that button; elsewhere it is OK's.
    ui.cmdOK->setAutoDefault(true);
    ui.CmdAnnulla->setAutoDefault(true);
    connect(ui.CmbNomeALunno, &QComboBox::activated, this, &frmAbout::CmbNomeALunno_Click);
    connect(ui.cmbComputer, &QComboBox::activated, this, &frmAbout::cmbComputer_Click);
    connect(ui.cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(ui.CmdAnnulla, &QPushButton::clicked, this, &frmAbout::CmdAnnulla_Click);
}

QString frmAbout::rules()
{
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral(" Avvisi: ") +
           QStringLiteral("1):il tempo partirà solo quando premerai OK ") + br +
           QStringLiteral("2):la valutazione dipende dal numero di risposte giuste poste "
                          "correttamente") +
           br +
           QStringLiteral("3):hai un tempo massimo in cui realizzare il test (lo vedrai alla "
                          "prossima schermata)") +
           br +
           QStringLiteral("4):sarai penalizzato se sarai visto parlare, per qualsiasi motivo, "
                          "con un tuo compagno") +
           br +
           QStringLiteral("5): Ti conviene sempre dare le risposte (non ci sono penalizzazioni "
                          "in caso di sbagli)!");
}

QString frmAbout::confirmation(const QString &name, const QString &computer)
{
    return (name + QStringLiteral(" Computer n° ") + computer).toUpper() + QStringLiteral("\r\n") +
           QStringLiteral("Confermi il nome e  il numero di computer? (se continui ponendo Nome o "
                          "Numero computer errato la TUA prova verrà azzerata ");
}

void frmAbout::Form_Load()
{
    setWindowTitle(Program::exeName());
    ui.lblVersion->setText(QStringLiteral("Versione %1.%2.%3")
                               .arg(Program::versionMajor())
                               .arg(Program::versionMinor())
                               .arg(Program::versionRevision()));
    ui.lblDisclaimer->setText(rules());
    ui.CmbNomeALunno->addItem(QStringLiteral("ospite"), 0);
    // Adding to an empty list chooses the entry; the student has not chosen yet.
    ui.CmbNomeALunno->setCurrentIndex(-1);
}

void frmAbout::CmbNomeALunno_Click()
{
    const QString name = ui.CmbNomeALunno->currentText();
    if (name == QLatin1String("ospite"))
        ui.cmdOK->setEnabled(true);
    else if (name.isEmpty())
        ui.cmdOK->setEnabled(false);
    else
        ui.cmdOK->setEnabled(true);
}

void frmAbout::cmbComputer_Click()
{
    ui.cmdOK->setEnabled(!ui.CmbNomeALunno->currentText().isEmpty() &&
                         !ui.cmbComputer->currentText().isEmpty());
}

void frmAbout::cmdOK_Click()
{
    const auto answer = MessageBox::show(
        confirmation(ui.CmbNomeALunno->currentText(), ui.cmbComputer->currentText()),
        MessageBox::Buttons::YesNo, MessageBox::Icon::None,
        QStringLiteral("Controllo Nome e Numero computer"));
    if (answer != MessageBox::Answer::Yes)
        Program::endNow();
    auto &panel = Forms::get<frmValutazione>();
    panel.control<QLabel>(QStringLiteral("lblCodiceALunno"))
        ->setText(QString::number(ui.CmbNomeALunno->currentData().toInt()));
    panel.control<QLabel>(QStringLiteral("LblNumeroCOmputer"))
        ->setText(ui.cmbComputer->currentText());
    hide();
}

void frmAbout::CmdAnnulla_Click()
{
    Program::endNow();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // OK is both the default and the cancel button: Enter and Escape press it
    // while it is enabled, and do nothing before.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        if (ui.cmdOK->isEnabled())
            ui.cmdOK->click();
        return;
    default:
        Form::keyPressEvent(event);
    }
}

void frmAbout::closeEvent(QCloseEvent *event)
{
    // The close box leaves as "Annulla" does: a student who closes the login
    // has not said who they are, and the test cannot go on without it.
    if (isVisible())
        CmdAnnulla_Click();
    Form::closeEvent(event);
}
