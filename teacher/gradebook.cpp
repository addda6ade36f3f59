/*
 * Marks a stored answers string against a key, giving for each question the answers beside the
 * right ones and the points. keyOf makes the key from an exercise's model; score cuts the string
 * by the key's headers and hands each piece to the reader of its kind. A piece that cannot be read
 * to its end leaves the points unset, which is not the same as zero. The points of a dragged
 * question are worked out last, because they need the sum of all the others.
 */
#include "teacher/gradebook.h"

#include "core/answers.h"
#include "core/numbers.h"
#include "exercise/builtin.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace Gradebook {
namespace {

const QChar Section = Answers::Section;

// Reads "§caption§" at `at`; the caption, or none.
std::optional<QString> enclosedAt(const QString &text, qsizetype &at)
{
    // `at` moves only on success: from 0 in "§A§" it goes to 3, past the closing sign, while a
    // missing or unclosed caption leaves it where it was.
    if (at >= text.size() || text[at] != Section)
        return std::nullopt;
    const qsizetype close = text.indexOf(Section, at + 1);
    if (close < 0)
        return std::nullopt;
    const QString caption = text.mid(at + 1, close - at - 1);
    at = close + 1;
    return caption;
}

// Options: question 1 is one "§caption§" or nothing; a row of questions 2
// and 3 is its label, perhaps a space, then " §caption§ " when chosen.
std::optional<QStringList> readOptions(const QuestionKey &key, const QString &text)
{
    QStringList chosen;
    qsizetype at = 0;
    for (const Group &g : key.groups) {
        if (!text.mid(at).startsWith(g.label))
            return std::nullopt;
        at += g.label.size();
        // Without a label, an unclosed "§abc" counts as no choice here, but `at` stays before it,
        // so the check for leftover text at the end refuses the piece.
        if (g.label.isEmpty()) {
            chosen.append(at < text.size() ? enclosedAt(text, at).value_or(QString()) : QString());
            continue;
        }
        // For the label "A" in "A  §Uno§ " `at` is 1 and both spaces precede the sign: one is
        // skipped as the label's, the next as the choice's, the caption "Uno" is read and the
        // space after it brings `at` to 9.
        const QString rest = text.mid(at, 3);
        if (rest.startsWith(QStringLiteral("  ") + Section))
            at += 1; // the label's own space, before the choice's
        if (text.mid(at, 2) == QStringLiteral(" ") + Section) {
            at += 1;
            const std::optional<QString> caption = enclosedAt(text, at);
            if (!caption)
                return std::nullopt;
            chosen.append(*caption);
            if (text.mid(at, 1) == u" ")
                at += 1;
        } else {
            if (text.mid(at, 1) == u" ")
                at += 1;
            chosen.append(QString());
        }
    }
    if (!text.mid(at).trimmed().isEmpty())
        return std::nullopt;
    return chosen;
}

// Lists: each list's shown text and a space; a name may hold spaces, so
// every way of reading the text with the lists' items is tried.
bool readLists(const QStringList &items, const QString &text, qsizetype at, int left,
               QStringList &chosen)
{
    // A reading counts only if it uses up the text with no list left over. With the items "X Y",
    // "X" and "Y" and two lists, "X Y " is first read as "X Y", which leaves nothing for the
    // second list; that choice is taken back and "X", then "Y", fits.
    if (left == 0)
        return at == text.size();
    QStringList candidates = items;
    // A list with nothing chosen stored only its space, so the empty text is a candidate too.
    candidates.append(QString());
    for (const QString &item : candidates) {
        const QString piece = item + u' ';
        if (text.mid(at, piece.size()) != piece)
            continue;
        chosen.append(item);
        if (readLists(items, text, at + piece.size(), left - 1, chosen))
            return true;
        chosen.removeLast();
    }
    return false;
}

Question scoreGroups(const QuestionKey &key, const QString &text)
{
    Question q{key.number, key.weight, std::nullopt, false, {}, text};
    std::optional<QStringList> chosen;
    // A row's label, perhaps its separator, then its choice.
    if (key.kind == Kind::Options) {
        chosen = readOptions(key, text);
    } else {
        QStringList items;
        // The texts a list may show are taken from the right answers alone. A piece with any other
        // text does not read, and the question's points stay unknown.
        for (const Group &g : key.groups)
            if (!items.contains(g.right))
                items.append(g.right);
        // The longest first: "TIPO DI COLTURA" before a name it begins with.
        std::sort(items.begin(), items.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
        QStringList read;
        if (readLists(items, text, 0, int(key.groups.size()), read))
            chosen = read;
    }
    if (!chosen)
        return q;
    double points = 0;
    // Both readers give exactly one entry for each group when they succeed, which keeps at(i)
    // within range.
    for (qsizetype i = 0; i < key.groups.size(); ++i) {
        const Group &g = key.groups[i];
        const QString &c = chosen->at(i);
        const Verdict v = c.isEmpty()    ? Verdict::Empty
                          : c == g.right ? Verdict::Right
                                         : Verdict::Wrong;
        if (v == Verdict::Right)
            points += g.mark;
        q.answers.append({g.label, c, g.right, v});
    }
    q.points = points;
    return q;
}

// Attributes: each list's selected item (name, tabs, digit) and a space.
Question scoreAttributes(const QuestionKey &key, const QString &text)
{
    Question q{key.number, key.weight, std::nullopt, true, {}, text};
    const QStringList selected = text.split(u' ');
    // Each list ends in a space, so two lists with nothing selected are two spaces, which split
    // into three empty parts. Any other count means the piece cannot be matched to the lists, and
    // it comes back without answers.
    if (selected.size() != key.places.size() + 1 || !selected.back().isEmpty())
        return q;
    for (qsizetype k = 0; k < key.places.size(); ++k) {
        const QString &item = selected[k];
        Answer a{key.places[k], item.section(u'\t', 0, 0), {}, Verdict::Empty};
        if (!item.isEmpty())
            a.verdict = Verdict::Wrong;
        // The search does not stop at a match, so a name that belongs in several lists counts as
        // right in each of them.
        for (const auto &[name, place] : key.attributes)
            if (name == a.chosen) {
                a.right = key.places.value(place);
                if (place == k)
                    a.verdict = Verdict::Right;
            }
        q.answers.append(a);
    }
    return q;
}

// The points behind a score out of 100: the one whole number that rounds to
// it, as the program rounded.
std::optional<double> pointsOfScore(const QString &score, double total)
{
    // With a total of 20, a score of "75" gives 15 points. With a total above 100 there are more
    // point values than percentages, so some scores fit two of them and give none.
    bool number = false;
    const int percent = score.trimmed().toInt(&number);
    if (!number || total <= 0)
        return std::nullopt;
    std::optional<double> found;
    for (int p = 0; p <= int(total); ++p)
        if (Numbers::percent(p, total) == percent) {
            if (found)
                return std::nullopt; // more than one: the score does not tell
            found = p;
        }
    return found;
}

} // namespace

Key keyOf(const Exercise::Model &model)
{
    Key key;
    for (const Exercise::Question &q : model.questions) {
        QuestionKey k;
        k.number = int(key.size()) + 1;
        k.weight = q.weight;
        k.header = q.header;
        switch (q.kind) {
        case Exercise::Kind::Choice:
        case Exercise::Kind::Grid:
            k.kind = Kind::Options;
            break;
        case Exercise::Kind::Picture:
            k.kind = Kind::Lists;
            break;
        case Exercise::Kind::Move:
            k.kind = Kind::Attributes;
            break;
        }
        for (const Exercise::Group &g : q.groups)
            k.groups.append({g.label, g.rightText(), double(g.mark)});
        // An attribute's name is its text up to the first tab, the same cut scoreAttributes makes,
        // or the two would never compare equal. item.key is an index into places.
        for (const Exercise::Category &c : q.categories) {
            k.places.append(c.title);
            for (const Exercise::Item &item : c.items)
                k.attributes.append({item.text.section(u'\t', 0, 0), item.key});
        }
        key.append(k);
    }
    return key;
}

const Key &designKey()
{
    // Made on the first call and kept until the program ends, so the reference may be held.
    static const Key key = keyOf(Exercise::builtInModel());
    return key;
}

double totalWeight(const Key &key)
{
    double total = 0;
    for (const QuestionKey &q : key)
        total += q.weight;
    return total;
}

QList<Question> score(const Key &key, const QString &stored, const QString &finalScore)
{
    QStringList headers;
    for (const QuestionKey &q : key)
        headers.append(q.header);
    const QStringList parts = Answers::split(stored, headers);
    QList<Question> questions;
    double known = 0;
    int unknown = 0;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QString text = parts.value(i);
        // A question whose header is not in the string is left unknown and not marked as derived,
        // so no points are deduced for it; it still counts among the unknown ones below.
        if (!stored.contains(headers.value(i)))
            questions.append({key[i].number, key[i].weight, std::nullopt, false, {}, text});
        else if (key[i].kind == Kind::Attributes)
            questions.append(scoreAttributes(key[i], text));
        else
            questions.append(scoreGroups(key[i], text));
        if (questions.back().points)
            known += *questions.back().points;
        else
            ++unknown;
    }
    // The dragged lists leave no trace of where each attribute went: their
    // points are what the score holds beyond the other questions'.
    const std::optional<double> all = pointsOfScore(finalScore, totalWeight(key));
    // Only when the derived question is the single unknown one does the remainder belong to it.
    // With 55 points in all and 40 known it gets 15, provided its weight is at least 15; a
    // remainder outside 0 to the weight is dropped and the points stay unknown.
    for (Question &q : questions)
        if (q.derived && unknown == 1 && all && *all - known >= 0 && *all - known <= q.weight)
            q.points = *all - known;
    return questions;
}

QString pointsText(const Question &question)
{
    return (question.points ? Numbers::decimalText(*question.points) : QStringLiteral("?")) + u'/' +
           Numbers::decimalText(question.weight);
}

QString attributesNote()
{
    return QStringLiteral(
        "Domanda 5: le risposte registrate non dicono in quale entità lo studente ha messo "
        "ciascun attributo; tengono soltanto l'attributo che era selezionato in ciascun elenco "
        "(di solito nessuno). I suoi punti sono dedotti dal punteggio: i punti totali meno "
        "quelli delle domande 1-4.");
}

} // namespace Gradebook
