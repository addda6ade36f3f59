#include "windows/questions/questionform.h"

#include "core/numbers.h"
#include "core/runstate.h"
#include "windows/panel/frmpenalita.h"
#include "windows/panel/frmvalutazione.h"
#include "windows/screenplace.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// The penalty spot: a left double-click marks a penalty, anything else passes.
class PenaltySpot : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            Penalita::lblPenalita_DblClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

QuestionForm::QuestionForm(QWidget *parent) : Form(parent) {}

void QuestionForm::connectContract(bool maximizeButton)
{
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (maximizeButton)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setAccessibleRole(QAccessible::Dialog);
    auto *ok = control<QAbstractButton>(QStringLiteral("cmdOK"));
    connect(ok, &QAbstractButton::clicked, this, &QuestionForm::cmdOK_Click);
    ok->setAccessibleDescription(QStringLiteral("Conferma la risposta e passa avanti"));
    // Enter presses the focused button, as in a dialog; no button is the
    // window's default.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true);
    QLabel *spot = label("lblPenalita");
    m_penaltySpot = new PenaltySpot(spot);
    spot->installEventFilter(m_penaltySpot);
    spot->setAccessibleName(QStringLiteral("Riservato all'insegnante"));
}

void QuestionForm::Form_Load()
{
    PesoDomanda();
}

void QuestionForm::withoutPenaltySpot()
{
    delete m_penaltySpot; // a deleted filter filters no more
    m_penaltySpot = nullptr;
}

void QuestionForm::cmdOK_Click()
{
    valutaDomanda();
    hide();
}

void QuestionForm::closeEvent(QCloseEvent *event)
{
    // The close box confirms the answer as OK does; the window stays loaded.
    event->ignore();
    if (isVisible())
        cmdOK_Click();
}

void QuestionForm::keyPressEvent(QKeyEvent *event)
{
    // A key pressed by mistake must not hand in the question for good; the
    // close box, Alt+F4 and OK still do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    Form::keyPressEvent(event);
}

void QuestionForm::showEvent(QShowEvent *event)
{
    // Placed anew each time the program shows it, never when the window
    // system gives it back.
    if (!event->spontaneous())
        ScreenPlace::placeNextToPanel(
            this, Forms::isLoaded<frmValutazione>() ? &Forms::get<frmValutazione>() : nullptr);
    Form::showEvent(event);
}

void QuestionForm::moveEvent(QMoveEvent *event)
{
    Form::moveEvent(event);
    ScreenPlace::noteFrame(this);
}

double QuestionForm::esito() const
{
    return Numbers::leadingNumber(label("lblESITO")->text());
}

void QuestionForm::setEsito(double points)
{
    label("lblESITO")->setText(Numbers::decimalText(points));
}

void QuestionForm::showWeight()
{
    label("lblPeso")->setText(QStringLiteral("Peso domanda = ") + tag());
}

void QuestionForm::addToWeight(double points)
{
    setTag(Numbers::decimalText(Numbers::leadingNumber(tag()) + points));
}

void QuestionForm::nameRows(const QList<AnswerPieces::Row> &rows)
{
    for (const AnswerPieces::Row &row : rows) {
        if (QWidget *frame = row.options.value(0)->parentWidget())
            frame->setAccessibleName(row.label);
        for (QAbstractButton *option : row.options)
            option->setAccessibleName(row.label + QStringLiteral(": ") + option->text());
    }
}

void QuestionForm::appendPiece(const QString &piece)
{
    Module1::StringaSoluzione += piece;
}

QLabel *QuestionForm::label(const char *name) const
{
    return control<QLabel>(QString::fromLatin1(name));
}
