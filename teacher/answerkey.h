#pragma once

#include "exercise/model.h"

#include <QList>
#include <QString>
#include <QStringList>

// The answer key as the teacher's chart reads it: a view of the exercise's
// model, which reads it from the designs. Nothing of the key is written here.
namespace AnswerKey {

struct Question
{
    int number = 0;
    // The right answer of each answer group, in the window's index order: an
    // option's caption, or the right item of a list.
    QStringList right;
    bool lists = false; // the groups are drop-down lists
};

// The questions whose stored answer tells whether every group is right, in
// order; the moving kind's answer does not tell where each item went.
QList<Question> of(const Exercise::Model &model);

// Those of test 312.
const QList<Question> &questions();

// Whether an answer, as Answers::split cuts it from the stored string, has
// every group right.
bool fullyRight(const Question &question, const QString &answer);

// Why the questions `numbers` (of the moving kind) have no share of right
// answers; empty for none.
QString noBarReason(const QList<int> &numbers);

} // namespace AnswerKey
