#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The answer key of questions 1 to 4, read from the question windows' own
// designs (built in as data): the marks in the options' Tag, and the item
// data of question 4's lists. Nothing of the key is written here again.
namespace AnswerKey {

struct Question
{
    int number = 0;
    // The right answer of each answer group, in the window's index order: an
    // option's caption, or the right item of a list.
    QStringList right;
    bool lists = false; // the groups are drop-down lists (question 4)
};

// Questions 1 to 4, in order; empty if a design cannot be read.
const QList<Question> &questions();

// Reads one window's design.
Question fromDesign(int number, const QByteArray &ui);

// Whether an answer, as Answers::split cuts it from the stored string, has
// every group right.
bool fullyRight(const Question &question, const QString &answer);

// Why question 5 has no share of right answers.
QString question5Reason();

} // namespace AnswerKey
