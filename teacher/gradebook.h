#pragma once

#include "exercise/model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// A stored answers string read as a gradebook reads it: for each question the
// points obtained over its weight, and each group's answer beside the key.
// The key is one value handed in, made from the exercise's model (keyOf).
namespace Gradebook {

enum class Kind {
    Options,   // option buttons in groups, each chosen caption between "§"
    Lists,     // drop-down lists, each shown text and a space
    Attributes // lists filled by dragging: only each list's selected item is kept
};

struct Group
{
    QString label; // the row's label, or empty
    QString right; // the right caption or item
    double mark = 0;
};

struct QuestionKey
{
    int number = 0;
    Kind kind = Kind::Options;
    double weight = 0;
    QString header;      // what opens the question's piece of the answers string
    QList<Group> groups; // Options and Lists
    // Attributes: the lists' titles in index order, and each attribute with
    // the index of the list it belongs in.
    QStringList places;
    QList<std::pair<QString, int>> attributes;
};

using Key = QList<QuestionKey>;

// The key of an exercise, as its designs give it.
Key keyOf(const Exercise::Model &model);
// That of the built-in test.
const Key &designKey();

double totalWeight(const Key &key);

enum class Verdict { Right, Wrong, Empty };

struct Answer
{
    QString label;  // the row's label, or the list's title
    QString chosen; // as the student chose it; empty when nothing was
    QString right;  // the key's answer; empty where the key has none to show
    Verdict verdict = Verdict::Empty;

    bool operator==(const Answer &) const = default;
};

struct Question
{
    int number = 0;
    double weight = 0;
    // The points obtained; none when the stored text cannot be read.
    std::optional<double> points;
    // The points come from the score less the other questions' points, not
    // from the answers (question 5).
    bool derived = false;
    QList<Answer> answers;
    QString stored; // the question's part of the string, as stored

    bool operator==(const Question &) const = default;
};

// Each question of `key` as the stored string and its final score (as
// stored, out of 100) tell it.
QList<Question> score(const Key &key, const QString &stored, const QString &finalScore);

// "5/7"; "?/13" when the points are unknown.
QString pointsText(const Question &question);

// What the stored string holds of question 5, and how its points are found.
QString attributesNote();

} // namespace Gradebook
