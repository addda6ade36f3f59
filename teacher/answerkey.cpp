#include "teacher/answerkey.h"

#include "core/answers.h"
#include "core/numbers.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

static void initAnswerKey()
{
    Q_INIT_RESOURCE(answerkey);
}

namespace AnswerKey {
namespace {

struct Widget
{
    QString kind;
    QString name;
    QString parent;
    QString text;
    QString tag;
    QString itemData;
    QStringList items;
};

// The index of a control array member: the number after the last "_"; the
// window itself (no index) counts as 0.
int indexOf(const QString &name)
{
    const qsizetype underscore = name.lastIndexOf(u'_');
    return underscore < 0 ? 0 : name.mid(underscore + 1).toInt();
}

QList<Widget> widgets(const QByteArray &ui)
{
    QList<Widget> found;
    QList<qsizetype> open; // the widgets enclosing the reader, as indices into found
    QString property;
    bool inItem = false;
    QXmlStreamReader xml(ui);
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"widget") {
                Widget w;
                w.kind = xml.attributes().value(QLatin1String("class")).toString();
                w.name = xml.attributes().value(QLatin1String("name")).toString();
                if (!open.isEmpty())
                    w.parent = found[open.back()].name;
                found.append(w);
                open.append(found.size() - 1);
            } else if (name == u"item") {
                inItem = true;
            } else if (name == u"property") {
                property = xml.attributes().value(QLatin1String("name")).toString();
            } else if (name == u"string" && !open.isEmpty()) {
                Widget &w = found[open.back()];
                const QString value = xml.readElementText();
                if (inItem && property == u"text")
                    w.items.append(value);
                else if (!inItem && property == u"text")
                    w.text = value;
                else if (!inItem && property == u"Tag")
                    w.tag = value;
                else if (!inItem && property == u"ItemData")
                    w.itemData = value;
            }
        } else if (xml.isEndElement()) {
            if (name == u"widget")
                open.removeLast();
            else if (name == u"item")
                inItem = false;
            else if (name == u"property")
                property.clear();
        }
    }
    return xml.hasError() ? QList<Widget>() : found;
}

bool isOption(const Widget &w)
{
    return w.kind == u"QRadioButton" || w.kind == u"OptionButton";
}

} // namespace

Question fromDesign(int number, const QByteArray &ui)
{
    Question q;
    q.number = number;
    const QList<Widget> all = widgets(ui);
    // Options are grouped by the frame that holds them, rows in index order;
    // within a row the first marked option in the order Option1, Option2, ...
    QMap<int, QMap<QString, const Widget *>> rows;
    QMap<int, const Widget *> lists;
    QMap<int, QString> labels;
    for (const Widget &w : all) {
        if (isOption(w))
            rows[indexOf(w.parent)].insert(w.name, &w);
        else if (w.kind == u"QComboBox" && !w.itemData.isEmpty())
            lists.insert(indexOf(w.name), &w);
        else if (w.kind == u"QLabel" && w.name.startsWith(u"Label2_"))
            labels.insert(indexOf(w.name), w.text);
    }
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        QString right;
        double mark = 0;
        for (const Widget *option : *row)
            if (!option->tag.isEmpty()) {
                right = option->text;
                mark = Numbers::leadingNumber(option->tag);
                break;
            }
        q.right.append(right);
        q.marks.append(mark);
        q.labels.append(labels.value(row.key()));
    }
    for (const Widget *list : lists) {
        q.lists = true;
        const QStringList data = list->itemData.split(u',');
        QString right;
        for (qsizetype i = 0; i < list->items.size(); ++i)
            if (data.value(i).trimmed() == u"1")
                right = list->items[i];
        q.right.append(right);
        q.marks.append(Numbers::leadingNumber(list->tag));
        q.labels.append(QString());
    }
    return q;
}

Attributes attributesFromDesign(const QByteArray &ui)
{
    Attributes a;
    QMap<int, QString> titles;
    for (const Widget &w : widgets(ui)) {
        if (w.kind == u"QLabel" && w.name.startsWith(u"lblentita_"))
            titles.insert(indexOf(w.name), w.text);
        else if (w.kind == u"QListWidget" && indexOf(w.name) == 0)
            for (const QString &item : w.items)
                a.items.append({item.section(u'\t', 0, 0), item.trimmed().right(1).toInt()});
    }
    // List 4 (COMUNE) stands under title 5, the hidden list 5 under title 4.
    for (const int title : {0, 1, 2, 3, 5, 4})
        a.places.append(titles.value(title));
    return a;
}

const Attributes &attributes()
{
    static const Attributes read = [] {
        initAnswerKey();
        QFile ui(QStringLiteral(":/answerkey/frmdomanda5.ui"));
        return ui.open(QIODevice::ReadOnly) ? attributesFromDesign(ui.readAll()) : Attributes();
    }();
    return read;
}

const QList<Question> &questions()
{
    static const QList<Question> list = [] {
        initAnswerKey();
        QList<Question> read;
        for (int n = 1; n <= 4; ++n) {
            QFile ui(QStringLiteral(":/answerkey/frmdomanda%1.ui").arg(n));
            if (!ui.open(QIODevice::ReadOnly))
                return QList<Question>();
            const Question q = fromDesign(n, ui.readAll());
            if (q.right.isEmpty())
                return QList<Question>();
            read.append(q);
        }
        return read;
    }();
    return list;
}

bool fullyRight(const Question &question, const QString &answer)
{
    if (question.lists) {
        // Each list's shown text and a space, in index order.
        QString expected;
        for (const QString &right : question.right)
            expected += right + u' ';
        return answer == expected;
    }
    // The chosen captions stand between section signs, one a group.
    static const QRegularExpression chosen(QStringLiteral("%1([^%1]*)%1").arg(Answers::Section));
    QStringList captions;
    for (auto it = chosen.globalMatch(answer); it.hasNext();)
        captions.append(it.next().captured(1));
    return captions == question.right;
}

QString question5Reason()
{
    return QStringLiteral("La domanda 5 non ha barra: le risposte registrate non dicono in quale "
                          "entità lo studente ha messo ogni attributo, ma solo il punteggio.");
}

} // namespace AnswerKey
