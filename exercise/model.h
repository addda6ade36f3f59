#pragma once

#include "exercise/pack.h"
#include "exercise/uireader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The one model of an exercise: its questions in order, each with its kind,
// texts, geometry (its design), weight and answer key, read from the designs.
// The windows score by it, the teacher's key and chart read it, and the
// results' columns are cut by its headers.
namespace Exercise {

enum class Kind {
    Choice,  // one group of options
    Grid,    // rows of options, one chosen per row
    Picture, // names chosen from lists over a picture
    Move,    // items moved into the lists of their categories
};

struct Option
{
    QString name;
    QString caption;
    int mark = 0;
    bool marked = false; // the design gives it a mark: the right option
};

// An answer group: a set of options (Choice, Grid) or a drop-down list (Picture).
struct Group
{
    QString name;          // the group's container, or the list
    QString label;         // a grid row's label
    QList<Option> options; // Choice, Grid
    QStringList items;     // Picture: the list's items in the design's order
    QList<int> itemData;   // Picture: per item, 1 for the right one
    int right = -1;        // Picture: the right item's index
    int mark = 0;          // the group's weight: its right option's or list's mark

    QString rightText() const; // the right option's caption or list item
};

struct Item
{
    QString text; // as the list shows it (and the answers string keeps it)
    int key = 0;  // the index of the list it belongs in
};

// A list of the moving kind: "Attributi" and one per category.
struct Category
{
    QString name;
    QString title; // the label over it
    bool sorted = false;
    bool reachable = true;  // shown: items may be moved into it
    bool keyInData = false; // the key travels apart from the text (ItemData)
    QList<Item> items;
};

struct Question
{
    Kind kind = Kind::Choice;
    Design design;
    QString request;      // lblRichiesta's text
    QString header;       // what opens its piece of the answers string
    QString rowSeparator; // Grid: between a row's label and its answer
    int weight = 0;
    QList<Group> groups;
    QList<Category> categories;
};

struct Model
{
    QList<Question> questions;

    int totalWeight() const;
    // The questions' headers in order: how a stored answers string is cut.
    QStringList headers() const;
};

inline constexpr int MaxQuestions = 10;
inline constexpr int MaxTotalWeight = 255;

// Every fault of the pack's designs (strict reader, all checks); a model only when none.
std::optional<Model> load(const Pack &pack, QList<Fault> *faults);

} // namespace Exercise
