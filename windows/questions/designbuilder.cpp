/*
 * Turns a parsed design into live controls in passes. The window's own non-text properties come
 * first, then makeChildren creates the control tree depth first and records each control beside
 * its design node in a flat list. Tab order follows, and a last walk over that list fills in
 * texts, items, selection, sorting and pictures. An unknown class, or a declared property that
 * cannot be written, stops the program through qFatal.
 */
#include "windows/questions/designbuilder.h"

#include "exercise/builtin.h"
#include "platform/pictures.h"
#include "windows/questions/captionbuttons.h"
#include "windows/questions/tiledpicture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMetaProperty>
#include <QResource>

namespace DesignBuilder {
namespace {
using Exercise::Property;
using Exercise::Value;
using Exercise::Widget;

QWidget *make(const QString &className, QWidget *parent)
{
    if (className == u"QLabel")
        return new QLabel(parent);
    if (className == u"TiledPicture")
        return new TiledPicture(parent);
    if (className == u"QRadioButton")
        return new QRadioButton(parent);
    if (className == u"OptionButton")
        return new OptionButton(parent);
    if (className == u"QPushButton")
        return new QPushButton(parent);
    if (className == u"CommandButton")
        return new CommandButton(parent);
    if (className == u"QFrame")
        return new QFrame(parent);
    if (className == u"QComboBox")
        return new QComboBox(parent);
    if (className == u"QListWidget")
        return new QListWidget(parent);
    // The reader lets no other class through.
    qFatal("%s: not a class of a design", qPrintable(className));
}

QPixmap picture(const QString &name, const Exercise::Pack &pack)
{
    return Pictures::fromPng(pack.files.value(name));
}

// A value as the property's own type takes it.
QVariant variant(const QMetaProperty &mp, const Value &v, const Exercise::Pack &pack)
{
    switch (v.type) {
    case Value::Type::String:
        return v.text;
    case Value::Type::Bool:
        return v.text == u"true";
    case Value::Type::Number:
        return v.text.toInt();
    case Value::Type::Enum:
    case Value::Type::Set: {
        bool ok = false;
        // Keys joined by a bar are combined: "Qt::AlignLeft|Qt::AlignTop" gives 1 | 32 = 33. An
        // unknown key clears ok, and the invalid variant then makes setProperty stop the program.
        const int value = mp.enumerator().keysToValue(v.text.toLatin1().constData(), &ok);
        return ok ? QVariant(value) : QVariant();
    }
    case Value::Type::Rect:
        return v.rect;
    case Value::Type::Font: {
        QFont f;
        // Only what the design states is set on the font; the rest stays unresolved, so the
        // control still inherits it from its parent.
        if (!v.family.isEmpty())
            f.setFamilies({v.family});
        if (v.pointSize > 0)
            f.setPointSize(v.pointSize);
        if (v.bold)
            f.setBold(*v.bold);
        return f;
    }
    case Value::Type::Icon: {
        QIcon icon;
        icon.addPixmap(picture(v.text, pack));
        return icon;
    }
    }
    return {};
}

// Texts are set after every control is made, as a design's translation is.
bool isText(const Property &p)
{
    return p.value.type == Value::Type::String;
}

void setProperty(QWidget *w, const Property &p, const Exercise::Pack &pack, bool root)
{
    if (p.dynamic) {
        // QObject::setProperty returns false for a dynamic property even when it is stored, so the
        // result is no sign of failure. The value is kept as text whatever its type.
        w->setProperty(p.name.toLatin1().constData(), p.value.text);
        return;
    }
    if (root && p.name == u"geometry") {
        w->resize(p.value.rect.size()); // a window is placed by the program
        return;
    }
    const int index = w->metaObject()->indexOfProperty(p.name.toLatin1().constData());
    const QMetaProperty mp = w->metaObject()->property(index);
    const QVariant value = index < 0 ? QVariant() : variant(mp, p.value, pack);
    if (!value.isValid() || !mp.write(w, value))
        qFatal("%s: property %s not set", qPrintable(w->objectName()), qPrintable(p.name));
}

// A control and the node it came from. The node is borrowed from the design, which must stay
// unchanged until build returns.
struct Made
{
    QWidget *widget;
    const Widget *design;
};

void makeChildren(QWidget *parent, const Widget &design, const Exercise::Pack &pack,
                  QList<Made> *made)
{
    for (const Widget &child : design.children) {
        QWidget *w = make(child.className, parent);
        w->setObjectName(child.name);
        // Blank items only fix the count here; build writes their texts by index later.
        if (auto *list = qobject_cast<QListWidget *>(w))
            for (qsizetype i = 0; i < child.items.size(); ++i)
                new QListWidgetItem(list);
        if (auto *box = qobject_cast<QComboBox *>(w))
            for (qsizetype i = 0; i < child.items.size(); ++i)
                box->addItem(QString());
        for (const Property &p : child.properties)
            if (!isText(p) && !(p.name == u"currentIndex") && !(p.name == u"sortingEnabled"))
                setProperty(w, p, pack, false);
        made->append({w, &child});
        makeChildren(w, child, pack, made);
    }
}

// The pack's picture on a label: a picture the program keeps as tiles where
// the built-in pack has one, else the PNG itself.
void showPicture(QLabel *label, const QString &name, const Exercise::Pack &pack)
{
    // The folder and last extension are dropped, so "domanda4.png" looks for
    // ":/assets/domanda4.tiles".
    const QString tiles =
        QStringLiteral(":/assets/%1.tiles").arg(QFileInfo(name).completeBaseName());
    auto *tiled = qobject_cast<TiledPicture *>(label);
    // The pack is compared by address, not content: another pack with a picture of the same name
    // shows its own file, not the program's tiles.
    if (tiled && &pack == &Exercise::builtIn() && QResource(tiles).isValid())
        tiled->setTiles(tiles);
    else
        label->setPixmap(picture(name, pack));
}
} // namespace

void build(QWidget *window, const Exercise::Design &design, const Exercise::Pack &pack)
{
    window->setObjectName(design.root.name);
    for (const Property &p : design.root.properties)
        if (!isText(p))
            setProperty(window, p, pack, true);
    QList<Made> made;
    makeChildren(window, design.root, pack, &made);

    QWidget *previous = nullptr;
    // Each stop is linked to the one before it: A, B, C gives A to B, then B to C. A name without
    // a control breaks the chain on both sides, so its neighbours are not linked to each other.
    for (const QString &name : design.tabStops) {
        QWidget *next = window->findChild<QWidget *>(name);
        if (previous && next)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }

    for (const Property &p : design.root.properties)
        if (isText(p))
            setProperty(window, p, pack, true);
    for (const Made &m : made) {
        for (const Property &p : m.design->properties)
            if (isText(p))
                setProperty(m.widget, p, pack, false);
        if (auto *list = qobject_cast<QListWidget *>(m.widget))
            for (qsizetype i = 0; i < m.design->items.size(); ++i)
                list->item(int(i))->setText(m.design->items[i]);
        if (auto *box = qobject_cast<QComboBox *>(m.widget))
            for (qsizetype i = 0; i < m.design->items.size(); ++i)
                box->setItemText(int(i), m.design->items[i]);
        // Sorting must wait for the texts. With it on, two blank rows meant for "B" and "A" would
        // go wrong: "B" written to row 0 moves to row 1, where "A" then overwrites it. The current
        // index waits too, as it refers to the finished items.
        for (const Property &p : m.design->properties)
            if (p.name == u"currentIndex" || p.name == u"sortingEnabled")
                setProperty(m.widget, p, pack, false);
        // A QLabel shows either text or a pixmap, whichever was set last, so the picture comes
        // after the texts.
        const QString name = m.design->string(u"picture");
        if (auto *label = qobject_cast<QLabel *>(m.widget); label && !name.isEmpty())
            showPicture(label, name, pack);
    }
}

} // namespace DesignBuilder
