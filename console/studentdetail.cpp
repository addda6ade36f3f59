/*
 * Shows one student's result as an HTML report built once, in the constructor, from the heading,
 * the result line and the earlier attempts. That one string feeds the text view, the print preview
 * and the PDF, so all three show the same content even if the register changes while the dialog is
 * open.
 */
#include "console/studentdetail.h"

#include "console/access.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// A line outside the class is called by its code, so code 17 gives "codice 17"; the window title,
// the accessible name and the suggested PDF name all use this.
StudentDetail::StudentDetail(const Report::Heading &heading, const ClassResults::Line &line,
                             const QList<ResultsTable::Earlier> &earlier, QWidget *parent)
    : QDialog(parent), m_html(Report::student(heading, line, earlier)),
      m_name(line.inClass ? line.name : QStringLiteral("codice %1").arg(line.code))
{
    setWindowTitle(QStringLiteral("%1 – verifica %2").arg(m_name).arg(heading.test));
    auto *layout = new QVBoxLayout(this);
    m_text = new QTextBrowser;
    m_text->setObjectName(QStringLiteral("detail"));
    m_text->setAccessibleName(QStringLiteral("Risposte di %1").arg(m_name));
    m_text->setHtml(m_html);
    layout->addWidget(m_text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    auto *print = buttons->addButton(QStringLiteral("&Stampa…"), QDialogButtonBox::ActionRole);
    auto *pdf = buttons->addButton(QStringLiteral("Salva in &PDF…"), QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this,
            [this] { Report::preview(this, m_html, windowTitle()); });
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salva in PDF"),
                                                          m_name + QStringLiteral(".pdf"),
                                                          QStringLiteral("PDF (*.pdf)"));
        // A cancelled file dialog gives an empty path, and then nothing is written.
        if (!path.isEmpty())
            savePdf(path);
    });
    resize(760, 720);
}

bool StudentDetail::savePdf(const QString &path)
{
    QString error;
    if (Report::writePdf(m_html, path, &error))
        return true;
    // The reason filled in by writePdf is shown here, so callers need not report it again.
    return ConsoleAccess::showFailure(error);
}
