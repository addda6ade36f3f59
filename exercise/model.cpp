/*
 * Turns a pack's designs into a checked Model. Each design is read into a widget tree, and a
 * Builder recognises the kind of question from the controls in it, then takes marks, right
 * answers, weight and header from their properties. Faults are appended to the caller's list and
 * the work goes on where it can, so one load reports many of them. The checks across questions
 * come last, because they need the complete set. A model is returned only if the load added no
 * fault.
 */
#include "exercise/model.h"

#include "core/answers.h"
#include "core/numbers.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace Exercise {

// Choice and Grid groups have options, and the marked one answers. A Picture group has none, so
// the loop falls through to its items, where an index out of range gives an empty text.
QString Group::rightText() const
{
    for (const Option &o : options)
        if (o.marked)
            return o.caption;
    return items.value(right);
}

int Model::totalWeight() const
{
    int total = 0;
    for (const Question &q : questions)
        total += q.weight;
    return total;
}

QStringList Model::headers() const
{
    QStringList list;
    for (const Question &q : questions)
        list.append(q.header);
    return list;
}

namespace {

bool isOption(const Widget &w)
{
    return w.className == u"QRadioButton" || w.className == u"OptionButton";
}

// The index of a control array member: the number after the last "_"; none counts 0.
int indexOf(const QString &name)
{
    const qsizetype underscore = name.lastIndexOf(u'_');
    // Compared as numbers, "x_10" comes after "x_9"; a tail that is not a number counts 0 as well.
    return underscore < 0 ? 0 : name.mid(underscore + 1).toInt();
}

// The sort is stable, so members with the same index keep the order of the design.
template <class T> void sortByIndex(QList<T> *list)
{
    std::stable_sort(list->begin(), list->end(),
                     [](const T &a, const T &b) { return indexOf(a.name) < indexOf(b.name); });
}

// One Builder serves the whole pack, a question at a time. It writes to the caller's fault list
// without owning it, so the list must outlive it.
class Builder
{
public:
    Builder(QList<Fault> *faults) : m_faults(faults) {}

    // Takes the design over and gives back a question only if no fault was found in it. Most
    // checks record their fault and go on; only an unclear kind returns early, since what follows
    // depends on it.
    std::optional<Question> question(Design design, int position)
    {
        m_file = design.file;
        // Reset for each question, so that a fault in one design does not reject the next.
        m_failed = false;
        Question q;
        const Widget &root = design.root;
        for (const char *name : {"lblRichiesta", "lblPeso", "lblESITO", "lblPenalita"})
            require(root, QString::fromLatin1(name), {u"QLabel"});
        require(root, QStringLiteral("cmdOK"), {u"QPushButton", u"CommandButton"});
        // The score counts the windows whose names begin so.
        if (!root.name.startsWith(QLatin1String("frmDomanda"), Qt::CaseInsensitive))
            fault(root.line, QStringLiteral("il nome della finestra deve cominciare con "
                                            "frmDomanda, non %1")
                                 .arg(root.name));
        uniqueNames(root);
        if (const Widget *w = find(root, u"lblRichiesta"))
            q.request = w->string(u"text");

        // Only the window's direct children are sorted here; options inside a frame are looked for
        // through the frame. The pointers lead into the design, so it must not be moved while they
        // are in use.
        QList<const Widget *> options, frames, lists, combos;
        for (const Widget &w : root.children) {
            if (isOption(w))
                options.append(&w);
            else if (w.className == u"QFrame")
                frames.append(&w);
            else if (w.className == u"QListWidget")
                lists.append(&w);
            else if (w.className == u"QComboBox")
                combos.append(&w);
        }
        // Counts the kinds present, not the controls: four combo boxes make 1, a combo box and a
        // list make 2. A frame counts only if it directly holds an option, so a decorative one
        // does not disturb the count.
        const int kinds = int(!options.isEmpty()) + int(!lists.isEmpty()) + int(!combos.isEmpty()) +
                          int(std::any_of(frames.begin(), frames.end(), [](const Widget *f) {
                              return std::any_of(f->children.begin(), f->children.end(), isOption);
                          }));
        if (kinds != 1) {
            fault(root.line, kinds == 0 ? QStringLiteral("la domanda non ha controlli di risposta")
                                        : QStringLiteral("la domanda mescola tipi di risposta "
                                                         "diversi"));
            return std::nullopt;
        }
        if (!options.isEmpty()) {
            q.kind = Kind::Choice;
            Group g;
            // The window itself is the single group of this kind, and gives it its name.
            g.name = root.name;
            for (const Widget *o : options)
                g.options.append(option(*o));
            q.groups.append(markGroup(g, root.line));
        } else if (!lists.isEmpty()) {
            q.kind = Kind::Move;
            require(root, QStringLiteral("lblAttributo"), {u"QLabel"});
            moveLists(root, lists, &q);
        } else if (!combos.isEmpty()) {
            q.kind = Kind::Picture;
            for (const Widget *c : combos)
                q.groups.append(pictureList(*c));
            sortByIndex(&q.groups);
        } else {
            q.kind = Kind::Grid;
            // A single space is the default only when the design lacks the property; one that is
            // present is used as it stands.
            q.rowSeparator =
                root.property(u"rowSeparator") ? root.string(u"rowSeparator") : QStringLiteral(" ");
            for (const Widget *f : frames)
                if (std::any_of(f->children.begin(), f->children.end(), isOption))
                    q.groups.append(gridRow(*f));
            sortByIndex(&q.groups);
        }
        // Grouped kinds weigh the sum of their groups' marks, while the moving kind weighs one
        // point per item: lists of 6, 0 and 0 items weigh 6. Each kind fills just one of the two
        // collections, so the other loop adds nothing.
        for (const Group &g : q.groups)
            q.weight += g.mark;
        for (const Category &c : q.categories)
            q.weight += int(c.items.size());
        // The first question goes without a number, the second gets "2.", and so on. A Picture
        // header also ends with the section mark, which checkSplittable takes off again.
        q.header = Answers::header(
            position == 0 ? QString() : QStringLiteral("%1.").arg(position + 1), q.request,
            q.kind == Kind::Picture ? QStringLiteral(" ") + Answers::Section : QStringLiteral(" "));
        // Moved last, because root and the collected pointers refer to the design until here.
        q.design = std::move(design);
        if (m_failed)
            return std::nullopt;
        return q;
    }

    // Records the fault and marks the current question as failed, but does not stop the caller,
    // which must go on with usable values.
    void fault(int line, const QString &text)
    {
        m_failed = true;
        m_faults->append({m_file, line, text});
    }

private:
    // Walks the whole tree, the window included. Names are compared with case, and a name used
    // three times is reported twice, at the second and third widget.
    void uniqueNames(const Widget &root)
    {
        QSet<QString> seen;
        // A std::function, because the lambda has to call itself by name.
        const std::function<void(const Widget &)> visit = [&](const Widget &w) {
            if (seen.contains(w.name))
                fault(w.line, QStringLiteral("il nome %1 è già usato").arg(w.name));
            seen.insert(w.name);
            for (const Widget &child : w.children)
                visit(child);
        };
        visit(root);
    }

    // Looks at direct children only, so a control inside a frame is not found. The pointer leads
    // into the tree and is null when no child has the name.
    static const Widget *find(const Widget &root, QStringView name)
    {
        for (const Widget &w : root.children)
            if (w.name == name)
                return &w;
        return nullptr;
    }

    // Reports a missing control at the window's line and one of the wrong class at its own line.
    void require(const Widget &root, const QString &name,
                 std::initializer_list<QStringView> classes)
    {
        const Widget *w = find(root, name);
        if (!w)
            fault(root.line, QStringLiteral("manca il controllo %1").arg(name));
        else if (std::none_of(classes.begin(), classes.end(),
                              [w](QStringView c) { return w->className == c; }))
            fault(w->line, QStringLiteral("%1 non può essere un %2").arg(name, w->className));
    }

    // A mark is a whole number of points, or empty.
    int mark(const Widget &w, bool *marked)
    {
        // The flag keeps an empty Tag apart from a mark of 0: "0" gives 0 with the flag set, an
        // empty Tag gives 0 with it clear. A bad mark such as "300" also leaves the flag set, so
        // the group is not reported as unmarked too.
        const QString tag = w.string(u"Tag").trimmed();
        *marked = !tag.isEmpty();
        bool ok = false;
        const int value = tag.toInt(&ok);
        if (*marked && (!ok || value < 0 || value > MaxTotalWeight)) {
            fault(w.line, QStringLiteral("il punteggio di %1 non è un numero intero da 0 a %2: %3")
                              .arg(w.name)
                              .arg(MaxTotalWeight)
                              .arg(tag));
            return 0;
        }
        return *marked ? value : 0;
    }

    Option option(const Widget &w)
    {
        Option o;
        o.name = w.name;
        o.caption = w.string(u"text");
        o.mark = mark(w, &o.marked);
        return o;
    }

    // Exactly one option of a group carries a mark: the right one, worth the group's weight.
    Group markGroup(Group g, int line)
    {
        // Counts the flags, not the points, so a right option worth 0 still counts as the right
        // one.
        const auto marked = std::count_if(g.options.begin(), g.options.end(),
                                          [](const Option &o) { return o.marked; });
        if (marked != 1)
            fault(line, QStringLiteral("il gruppo %1 deve avere una sola risposta con punteggio "
                                       "(Tag), ne ha %2")
                            .arg(g.name)
                            .arg(marked));
        // The first marked option gives the weight; with several, the fault above already rejects
        // the question.
        for (const Option &o : g.options)
            if (o.marked) {
                g.mark = o.mark;
                break;
            }
        return g;
    }

    Group gridRow(const Widget &frame)
    {
        Group g;
        g.name = frame.name;
        // The first label gives the row its text; the others are only counted, for the check
        // below.
        int labels = 0;
        for (const Widget &w : frame.children) {
            if (isOption(w))
                g.options.append(option(w));
            else if (w.className == u"QLabel" && labels++ == 0)
                g.label = w.string(u"text");
        }
        if (labels != 1)
            fault(frame.line, QStringLiteral("la riga %1 deve avere un'etichetta, ne ha %2")
                                  .arg(frame.name)
                                  .arg(labels));
        return markGroup(g, frame.line);
    }

    // A drop-down list carries its mark in its own Tag, and ItemData names the right item by
    // position: with three items, "0,1,0" makes the right index 1.
    Group pictureList(const Widget &w)
    {
        Group g;
        g.name = w.name;
        g.items = w.items;
        bool marked = false;
        g.mark = mark(w, &marked);
        const QStringList data = w.string(u"ItemData").split(u',');
        for (qsizetype i = 0; i < g.items.size(); ++i) {
            // Entries missing from a short ItemData read as 0; the comparison of sizes below
            // reports them.
            g.itemData.append(data.value(i).trimmed().toInt());
            if (g.itemData.last() == 1)
                g.right = g.right < 0 ? int(i) : -2;
        }
        if (!marked)
            fault(w.line, QStringLiteral("l'elenco %1 non ha punteggio (Tag)").arg(w.name));
        if (g.right < 0 || data.size() != g.items.size())
            fault(w.line, QStringLiteral("l'elenco %1 deve dire con ItemData, voce per voce, "
                                         "la sola voce giusta (1)")
                              .arg(w.name));
        return g;
    }

    // The label right above a list, overlapping it across, is its title.
    static QString titleOf(const Widget &root, const Widget &list)
    {
        const QRect at = list.geometry();
        const Widget *best = nullptr;
        int bestDistance = 0;
        for (const Widget &w : root.children) {
            if (w.className != u"QLabel")
                continue;
            const QRect r = w.geometry();
            // Measured from the label's middle to the list's top, and accepted from 1 to 48. A
            // list at 100 and a label 20 high at 70, whose middle is 79, are 21 apart.
            const int distance = at.top() - r.center().y();
            if (distance <= 0 || distance > 48 || r.right() < at.left() || r.left() > at.right())
                continue;
            // The nearest label wins, and between equals the first in the design.
            if (!best || distance < bestDistance) {
                best = &w;
                bestDistance = distance;
            }
        }
        return best ? best->string(u"text") : QString();
    }

    // Reads each list with its items and their keys, then puts the lists in index order and checks
    // them together.
    void moveLists(const Widget &root, const QList<const Widget *> &lists, Question *q)
    {
        for (const Widget *w : lists) {
            Category c;
            c.name = w->name;
            c.title = titleOf(root, *w);
            c.sorted = w->string(u"sortingEnabled") == u"true";
            c.reachable = w->visible();
            // The presence of the property decides, even if it is empty: from then on the keys
            // come from ItemData and the texts' endings are ignored.
            c.keyInData = w->property(u"ItemData") != nullptr;
            const QStringList data = w->string(u"ItemData").split(u',');
            if (c.keyInData && data.size() != w->items.size())
                fault(
                    w->line,
                    QStringLiteral("ItemData di %1 deve dare una categoria per voce").arg(w->name));
            for (qsizetype i = 0; i < w->items.size(); ++i) {
                Item item;
                item.text = w->items[i];
                bool ok = false;
                if (c.keyInData) {
                    item.key = data.value(i).trimmed().toInt(&ok);
                } else {
                    // The key is the digit the item's text ends with.
                    QString text = item.text;
                    while (text.endsWith(u' '))
                        text.chop(1);
                    // Only one digit is read: "abc 2 " gives 2, and so does "abc 12". A text that
                    // ends in anything else leaves ok false and is reported below.
                    item.key = text.right(1).toInt(&ok);
                }
                // With four lists the valid keys are 0 to 3, the positions of the lists once
                // sorted.
                if (!ok || item.key < 0 || item.key >= lists.size())
                    fault(w->line, QStringLiteral("la voce \"%1\" di %2 non dice la sua categoria")
                                       .arg(item.text, w->name));
                c.items.append(item);
            }
            if (c.title.isEmpty())
                fault(w->line,
                      QStringLiteral("l'elenco %1 non ha un'etichetta sopra").arg(w->name));
            q->categories.append(c);
        }
        // The sort must come before the checks below, since a key is a position in index order,
        // not in the order of the design.
        sortByIndex(&q->categories);
        for (const Category &c : q->categories)
            for (const Item &item : c.items)
                if (!q->categories[item.key].reachable)
                    fault(root.line,
                          QStringLiteral("la voce \"%1\" va in un elenco nascosto").arg(item.text));
        // The list with the lowest index is the one the items start from.
        if (q->categories.size() < 2 || !q->categories.first().reachable)
            fault(root.line, QStringLiteral("servono un elenco di partenza visibile e almeno "
                                            "una categoria"));
        if (q->categories.size() > MaxKeyLists)
            fault(root.line, QStringLiteral("al massimo %1 elenchi").arg(MaxKeyLists));
    }

    // The keys 0 to 9 reach a list each.
    static constexpr int MaxKeyLists = 10;

    QList<Fault> *m_faults;
    QString m_file;
    // Concerns the current question only; load judges the whole pack by the length of the fault
    // list.
    bool m_failed = false;
};

// Every text that the answers string may carry, with where it stands.
void texts(const Widget &w, QList<std::pair<QString, const Widget *>> *out)
{
    // Goes through the whole tree and takes string properties and list items, each paired with its
    // widget for the fault's line. The pointers hold only while the design stays where it is.
    for (const Property &p : w.properties)
        if (p.value.type == Value::Type::String)
            out->append({p.value.text, &w});
    for (const QString &item : w.items)
        out->append({item, &w});
    for (const Widget &child : w.children)
        texts(child, out);
}

// What keeps the answers string splittable, over the whole pack.
void checkSplittable(const Model &model, QList<Fault> *faults)
{
    // A total of 0 would leave nothing to divide the points by.
    const int total = model.totalWeight();
    if (total < 1 || total > MaxTotalWeight)
        faults->append({QString(), 0,
                        QStringLiteral("il peso totale delle domande è %1: deve stare tra 1 e %2")
                            .arg(total)
                            .arg(MaxTotalWeight)});
    const QStringList heads = model.headers();
    // Runs parallel to heads, index for index, and the loops below rely on that.
    QStringList requests; // each header without its ending
    for (const QString &h : heads) {
        QString r = h.trimmed();
        if (r.endsWith(Answers::Section))
            r = r.chopped(1).trimmed();
        requests.append(r);
    }
    // Compares every text of every question with all the requests, ignoring case, since a request
    // repeated elsewhere could be taken for the start of another answer. The one exemption is the
    // lblRichiesta a header was made from, which naturally contains its own request.
    for (const Question &q : model.questions) {
        QList<std::pair<QString, const Widget *>> all;
        texts(q.design.root, &all);
        for (const auto &[text, w] : all) {
            if (text.contains(Answers::Section))
                faults->append({q.design.file, w->line,
                                QStringLiteral("%1: il testo contiene \"%2\", che separa le "
                                               "risposte")
                                    .arg(w->name, Answers::Section)});
            for (qsizetype h = 0; h < heads.size(); ++h)
                if (text.contains(requests[h], Qt::CaseInsensitive) &&
                    !(w->name == u"lblRichiesta" && q.header == heads[h]))
                    faults->append({q.design.file, w->line,
                                    QStringLiteral("%1: il testo contiene l'intestazione della "
                                                   "domanda %2")
                                        .arg(w->name)
                                        .arg(h + 1)});
        }
    }
    // Looks at each pair in both directions, because containment works one way: "Area " lies
    // inside "2.Area ", not the reverse. Two equal headers are therefore reported twice.
    for (qsizetype i = 0; i < heads.size(); ++i)
        for (qsizetype j = 0; j < heads.size(); ++j)
            if (i != j && heads[j].contains(heads[i]))
                faults->append({model.questions[j].design.file, 0,
                                QStringLiteral("l'intestazione della domanda %1 sta dentro quella "
                                               "della domanda %2")
                                    .arg(i + 1)
                                    .arg(j + 1)});
}

} // namespace

std::optional<Model> load(const Pack &pack, QList<Fault> *faults)
{
    // The caller's list may already hold faults, so success means that it has not grown, not that
    // it is empty.
    const qsizetype before = faults->size();
    if (pack.designs.isEmpty() || pack.designs.size() > MaxQuestions) {
        faults->append({QString(), 0,
                        QStringLiteral("un pacchetto ha da 1 a %1 domande, questo ne ha %2")
                            .arg(MaxQuestions)
                            .arg(pack.designs.size())});
        return std::nullopt;
    }
    Model model;
    Builder builder(faults);
    for (qsizetype i = 0; i < pack.designs.size(); ++i) {
        // An unreadable design is skipped, not fatal, so that the faults of the later ones are
        // reported in the same load.
        std::optional<Design> design = readDesign(pack.designs[i], pack, faults);
        if (!design)
            continue;
        // The position comes from the pack, not from the questions built so far, so a skipped
        // design does not renumber the ones after it.
        if (std::optional<Question> q = builder.question(std::move(*design), int(i)))
            model.questions.append(std::move(*q));
    }
    // Compares each pair once, the later window against the earlier ones, and ignores case: two
    // names that differ only in capitals clash.
    for (qsizetype i = 0; i < model.questions.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (model.questions[i].design.root.name.compare(model.questions[j].design.root.name,
                                                            Qt::CaseInsensitive) == 0)
                faults->append(
                    {model.questions[i].design.file, model.questions[i].design.root.line,
                     QStringLiteral("la finestra %1 ha il nome di quella della domanda %2")
                         .arg(model.questions[i].design.root.name)
                         .arg(j + 1)});
    // Stops before the checks on the whole pack: with a question left out, the total weight and
    // the set of headers would be incomplete and could raise misleading faults.
    if (faults->size() > before)
        return std::nullopt;
    checkSplittable(model, faults);
    if (faults->size() > before)
        return std::nullopt;
    return model;
}

} // namespace Exercise
