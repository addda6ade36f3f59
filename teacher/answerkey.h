#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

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
    // The label of each group (questions 2 and 3), else empty texts.
    QStringList labels;
    // The points of each group's right answer: its option's mark, or the
    // list's own (question 4).
    QList<double> marks;
    bool lists = false; // the groups are drop-down lists (question 4)
};

// Question 5's lists and attributes, as its design holds them.
struct Attributes
{
    // The title of each list, in index order: 0 the source list, then the
    // four entities and the hidden one.
    QStringList places;
    // Each attribute's name and the index of the list it belongs in (the
    // digit that ends its item).
    QList<std::pair<QString, int>> items;
};

// Question 5's, read once; empty if its design cannot be read.
const Attributes &attributes();
Attributes attributesFromDesign(const QByteArray &ui);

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
