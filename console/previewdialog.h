#pragma once

#include "exercise/model.h"
#include "exercise/pack.h"

#include <QDialog>
#include <QList>

#include <optional>

class QLabel;
class QTableWidget;

// A test's exercise tried as a student sits it, in practice: each question
// window opened from the list is the class's own, its points shown here and
// nothing stored anywhere.
class PreviewDialog : public QDialog
{
    Q_OBJECT
public:
    PreviewDialog(qint32 test, Exercise::Model model, Exercise::Pack pack,
                  QWidget *parent = nullptr);

    // Shows question `index` (0 first), made afresh, until it is confirmed.
    void openQuestion(int index);

private:
    void showScore();

    Exercise::Model m_model;
    Exercise::Pack m_pack;
    QList<std::optional<double>> m_points; // per question, once confirmed
    QTableWidget *m_table;
    QLabel *m_score;
};
