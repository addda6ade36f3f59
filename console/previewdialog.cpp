/*
 * Lets the teacher try a test's questions in the students' own windows, without adding to the
 * run's answers. The table has one row for each question of the model, in the same order, so a row
 * number is also the index into m_model.questions and m_points. openQuestion() shows a window,
 * takes its points if it was confirmed and refreshes the row; showScore() then adds up all the
 * points again.
 */
#include "console/previewdialog.h"

#include "console/tables.h"
#include "core/numbers.h"
#include "core/runstate.h"
#include "windows/questions/questionwindows.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The values are the table's column numbers, so their order must match the headers given in the
// constructor.
enum Column { Number, Request, Kind, Weight, Points };

// The switch has no default, which lets a compiler warn when a new kind is not handled. Move
// leaves the switch and takes the final return, which also gives the function a value on every
// path.
QString kindText(Exercise::Kind kind)
{
    switch (kind) {
    case Exercise::Kind::Choice:
        return QStringLiteral("una risposta tra più");
    case Exercise::Kind::Grid:
        return QStringLiteral("una risposta per riga");
    case Exercise::Kind::Picture:
        return QStringLiteral("nomi sull'immagine");
    case Exercise::Kind::Move:
        break;
    }
    return QStringLiteral("voci da spostare");
}
} // namespace

// m_points is sized from the member m_model, since the parameter `model` has been moved from by
// then. Its entries start empty, meaning "not answered yet", which is different from 0 points.
PreviewDialog::PreviewDialog(qint32 test, Exercise::Model model, Exercise::Pack pack,
                             QWidget *parent)
    : QDialog(parent), m_model(std::move(model)), m_pack(std::move(pack)),
      m_points(m_model.questions.size())
{
    setWindowTitle(QStringLiteral("Anteprima della verifica %1").arg(test));
    resize(760, 360);
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("Le domande come le vedono gli studenti, in "
                                           "esercitazione: nulla viene registrato."));
    note->setWordWrap(true);
    layout->addWidget(note);
    m_table =
        readOnlyTable(QStringLiteral("previewTable"), QStringLiteral("Le domande"),
                      {QStringLiteral("N."), QStringLiteral("Domanda"), QStringLiteral("Tipo"),
                       QStringLiteral("Peso"), QStringLiteral("Punti")},
                      Request);
    m_table->setRowCount(int(m_model.questions.size()));
    for (int r = 0; r < m_model.questions.size(); ++r) {
        const Exercise::Question &q = m_model.questions[r];
        m_table->setItem(r, Number, new QTableWidgetItem(QString::number(r + 1)));
        // simplified() turns line breaks and runs of spaces into single spaces, so the request
        // fits on one line of the table.
        m_table->setItem(r, Request, new QTableWidgetItem(q.request.simplified()));
        m_table->setItem(r, Kind, new QTableWidgetItem(kindText(q.kind)));
        m_table->setItem(r, Weight, new QTableWidgetItem(QString::number(q.weight)));
        // Left blank but created now, because openQuestion() writes into this item without
        // checking that it exists.
        m_table->setItem(r, Points, new QTableWidgetItem);
    }
    for (const Column c : {Number, Kind, Weight, Points})
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // Gives the default button a row to open from the start.
    m_table->selectRow(0);
    layout->addWidget(m_table, 1);
    m_score = new QLabel;
    m_score->setObjectName(QStringLiteral("previewScore"));
    layout->addWidget(m_score);

    auto *buttons = new QDialogButtonBox;
    auto *open =
        buttons->addButton(QStringLiteral("&Apri la domanda"), QDialogButtonBox::ActionRole);
    open->setObjectName(QStringLiteral("openQuestion"));
    open->setDefault(true);
    buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(open, &QPushButton::clicked, this, [this] { openQuestion(m_table->currentRow()); });
    // Return is the default button's: activating the row as well would open it twice.
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { openQuestion(row); });
    layout->addWidget(buttons);
    showScore();
}

// Called with the table's current row, which is -1 when there is none, hence the check on both
// ends.
void PreviewDialog::openQuestion(int index)
{
    if (index < 0 || index >= m_model.questions.size())
        return;
    // The window appends its piece to the run's answers: a preview keeps none.
    const QString answers = std::exchange(Module1::StringaSoluzione, QString());
    // A QPointer, because the window can be destroyed while it is shown; it then becomes null
    // instead of dangling.
    const QPointer<QuestionForm> window = &QuestionWindows::load(m_model, m_pack, index);
    window->withoutPenaltySpot();
    window->showModal();
    // Put back before the check on the window, so that the early return restores the answers too.
    Module1::StringaSoluzione = answers;
    if (!window)
        return; // unloaded while shown: the console is ending
    // A window that still exists but is hidden counts as confirmed; in the other case the points
    // and the row stay as they were.
    const bool confirmed = window->isHidden();
    // Read before the window is unloaded below. A question confirmed again replaces its earlier
    // points and does not add to them.
    if (confirmed)
        m_points[index] = window->points();
    // Afresh the next time, as a student's first sight of it.
    Forms::unload(window);
    if (confirmed) {
        m_table->item(index, Points)
            ->setText(QStringLiteral("%1 su %2")
                          .arg(Numbers::decimalText(*m_points[index]))
                          .arg(m_model.questions[index].weight));
        showScore();
        // Moves on to the next question and stops at the last: with 5 questions, index 4 gives
        // min(5, 4) = 4.
        m_table->selectRow(std::min(index + 1, int(m_model.questions.size()) - 1));
    }
    activateWindow();
}

// Questions not yet confirmed count as 0, while the total is the weight of the whole test. With
// weights 2 and 3 and full points on the first alone, it shows 2 out of 5.
void PreviewDialog::showScore()
{
    double points = 0;
    for (const std::optional<double> &p : m_points)
        points += p.value_or(0);
    const int total = m_model.totalWeight();
    m_score->setText(QStringLiteral("Punti %1 su %2: punteggio %3 su 100.")
                         .arg(Numbers::decimalText(points))
                         .arg(total)
                         .arg(Numbers::decimalText(Numbers::percent(points, total))));
}
