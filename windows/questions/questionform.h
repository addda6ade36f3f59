#pragma once

#include "platform/form.h"
#include "windows/questions/answerpieces.h"

class QLabel;

// What every question window has in common: its weight in the window's Tag,
// the points earned in the hidden label lblESITO, PesoDomanda at load,
// valutaDomanda once on OK or on the close box, after which the window is
// hidden but stays loaded for the scoring.
class QuestionForm : public Form
{
    Q_OBJECT
public:
    // Computes the weight into the window's Tag and shows it in lblPeso.
    virtual void PesoDomanda() = 0;
    // Adds the points of the answers to lblESITO and appends the window's
    // piece to StringaSoluzione.
    virtual void valutaDomanda() = 0;

    void cmdOK_Click();

    // The points earned, once the window is confirmed.
    double points() const { return esito(); }
    // A preview has no panel to count penalties on: the spot marks nothing.
    void withoutPenaltySpot();

protected:
    explicit QuestionForm(QWidget *parent = nullptr);

    // Call once the design is set up: connects OK and the penalty spot
    // lblPenalita, and sets the frame.
    void connectContract(bool maximizeButton);

    void Form_Load() override;
    void closeEvent(QCloseEvent *event) override; // Form_Unload
    // Escape does nothing here: closing a question window confirms it.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

    // The number lblESITO holds, and writing it back as decimal text.
    double esito() const;
    void setEsito(double points);
    void showWeight();               // lblPeso from the window's Tag
    void addToWeight(double points); // the window's Tag grows by points

    // A screen reader reads each option with its row: "Rendita: Attributo".
    static void nameRows(const QList<AnswerPieces::Row> &rows);

    static void appendPiece(const QString &piece);

private:
    QLabel *label(const char *name) const;

    QObject *m_penaltySpot = nullptr;
};
