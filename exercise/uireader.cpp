/*
 * Reads a Qt Designer form out of a pack into a Design, accepting only listed elements, widget
 * classes and properties. readDesign finds the file and its size, then a Reader walks the XML:
 * read takes the top level, widget calls itself for children, and property and value take what is
 * set on them. Each of these leaves the XML reader at the end of the element it was given, which
 * the callers' loops depend on. Faults are collected while parsing goes on, and one is enough to
 * withhold the Design.
 */
#include "exercise/uireader.h"

#include "exercise/sheet.h"

#include <QXmlStreamReader>

namespace Exercise {

// Gives the first property of that name, or null. The pointer leads into this widget's own list
// and is good only while that list stays unchanged.
const Property *Widget::property(QStringView name) const
{
    for (const Property &p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

// A property that is absent and one with empty text both give an empty string; use property to
// tell them apart.
QString Widget::string(QStringView name) const
{
    const Property *p = property(name);
    return p ? p->value.text : QString();
}

QRect Widget::geometry() const
{
    const Property *p = property(u"geometry");
    return p ? p->value.rect : QRect();
}

// A widget is visible unless the design says exactly "false", so a missing property counts as
// visible.
bool Widget::visible() const
{
    const Property *p = property(u"visible");
    return !p || p->value.text != u"false";
}

namespace {

// The classes a design may hold, each with the properties it may set besides
// the common ones; dynamic properties are listed apart.
struct ClassRule
{
    const char *name;
    QList<const char *> properties;
    // These are matched only against properties marked stdset="0", the others only against the
    // common ones and the list above.
    QList<const char *> dynamic;
    // Whether <item> children are accepted; elsewhere they are reported as unknown elements.
    bool items = false;
};

// Built once on first use and kept until the program ends, so the pointers that classRule hands
// out stay valid. A new class needs an entry here, and one of our own also needs a row in
// ownClasses to be declared in <customwidgets>.
const QList<ClassRule> &classRules()
{
    static const QList<ClassRule> rules = {
        {"QWidget", {"windowTitle", "windowIcon"}, {"rowSeparator"}},
        {"QLabel",
         {"text", "alignment", "wordWrap", "frameShape", "frameShadow", "lineWidth"},
         {"Tag", "picture"}},
        {"TiledPicture",
         {"text", "alignment", "wordWrap", "frameShape", "frameShadow", "lineWidth"},
         {"picture"}},
        {"QRadioButton", {"text"}, {"Tag"}},
        {"OptionButton", {"text"}, {"Tag"}},
        {"QPushButton", {"text", "autoDefault"}, {"help", "helpTitle"}},
        {"CommandButton", {"text", "autoDefault"}, {"help", "helpTitle"}},
        {"QFrame", {"frameShape", "frameShadow", "lineWidth"}, {}},
        {"QComboBox", {"currentIndex"}, {"Tag", "ItemData"}, true},
        {"QListWidget",
         {"horizontalScrollBarPolicy", "textElideMode", "sortingEnabled"},
         {"ItemData"},
         true},
    };
    return rules;
}

const char *const commonProperties[] = {"geometry", "font",           "styleSheet",
                                        "visible",  "accessibleName", "accessibleDescription",
                                        "toolTip"};

// Our own classes a design names as custom widgets, with the class each extends.
const struct
{
    const char *name;
    const char *extends;
} ownClasses[] = {
    {"OptionButton", "QRadioButton"},
    {"CommandButton", "QPushButton"},
    {"TiledPicture", "QLabel"},
};

// Null means the class is not allowed; widget reports it and still reads the element.
const ClassRule *classRule(QStringView name)
{
    for (const ClassRule &r : classRules())
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

bool listed(const QList<const char *> &names, QStringView name)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// Serves for one file only: the widget count and the failure flag are never reset. It keeps a
// reference to the pack and the plain pointer to the fault list, so both must outlive it, and the
// list must not be null.
class Reader
{
public:
    Reader(const QString &file, const Pack &pack, QList<Fault> *faults)
        : m_file(file), m_pack(pack), m_faults(faults)
    {
    }

    std::optional<Design> read(const QByteArray &data)
    {
        m_xml.addData(data);
        Design design;
        design.file = m_file;
        bool root = false;
        while (!m_xml.atEnd()) {
            // readNext is used at this level because readNextStartElement would pass over these
            // tokens unseen. A DTD has to come before the root element, so it is met here and ends
            // the reading before <ui> is entered.
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference ||
                token == QXmlStreamReader::ProcessingInstruction) {
                fault(QStringLiteral("dichiarazioni e istruzioni XML non sono ammesse"));
                return std::nullopt;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (m_xml.name() != u"ui") {
                fault(QStringLiteral("il file non è un modulo di Qt Designer (<ui>)"));
                return std::nullopt;
            }
            while (m_xml.readNextStartElement()) {
                const auto name = m_xml.name();
                if (name == u"class") {
                    // The text is not needed, but reading it takes the parser past </class> to the
                    // next sibling.
                    m_xml.readElementText();
                } else if (name == u"widget") {
                    if (root) {
                        fault(QStringLiteral("un modulo ha una sola finestra"));
                        m_xml.skipCurrentElement();
                        continue;
                    }
                    root = true;
                    design.root = widget(0);
                    if (design.root.className != u"QWidget")
                        fault(design.root.line,
                              QStringLiteral("la finestra deve essere un QWidget, non %1")
                                  .arg(design.root.className));
                } else if (name == u"tabstops") {
                    while (m_xml.readNextStartElement()) {
                        if (m_xml.name() == u"tabstop")
                            design.tabStops.append(m_xml.readElementText());
                        else
                            unknownElement();
                    }
                } else if (name == u"customwidgets") {
                    customWidgets();
                } else if (name == u"connections" || name == u"resources") {
                    // The name is copied because mustBeEmpty moves the parser on before it looks
                    // at the name again, and a view would not outlast that.
                    mustBeEmpty(name.toString());
                } else if (name == u"slots") {
                    fault(QStringLiteral("gli slot non sono ammessi"));
                    m_xml.skipCurrentElement();
                } else {
                    unknownElement();
                }
            }
        }
        // An XML error comes first: a file cut short may lack its window only for that reason, and
        // would otherwise be blamed for it.
        if (m_xml.hasError())
            fault(QStringLiteral("XML non valido: %1").arg(m_xml.errorString()));
        else if (!root)
            fault(0, QStringLiteral("il modulo non ha una finestra"));
        // The flag decides and not the fault list, which may hold faults of other files.
        if (m_failed)
            return std::nullopt;
        return design;
    }

private:
    // This is where the parser stands now, often past the start of the element in question. Faults
    // meant for the start use a line saved beforehand, such as p.line.
    int line() const { return int(m_xml.lineNumber()); }
    void fault(const QString &text) { fault(line(), text); }
    void fault(int line, const QString &text)
    {
        m_failed = true;
        m_faults->append({m_file, line, text});
    }

    void unknownElement()
    {
        fault(QStringLiteral("elemento <%1> non ammesso").arg(m_xml.name()));
        m_xml.skipCurrentElement();
    }

    void mustBeEmpty(const QString &name)
    {
        if (m_xml.readNextStartElement()) {
            fault(name == u"connections"
                      ? QStringLiteral("le connessioni non sono ammesse")
                      : QStringLiteral("i file di risorse non sono ammessi: le immagini stanno "
                                       "nel pacchetto"));
            // Two skips are needed: the first ends the child that was just entered, the second the
            // element around it. With one, the caller's loop would go on inside <connections>.
            m_xml.skipCurrentElement();
            m_xml.skipCurrentElement();
        }
    }

    void customWidgets()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"customwidget") {
                unknownElement();
                continue;
            }
            const int at = line();
            QString name, extends;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"class")
                    name = m_xml.readElementText();
                else if (m_xml.name() == u"extends")
                    extends = m_xml.readElementText();
                else if (m_xml.name() == u"header")
                    m_xml.readElementText();
                else
                    unknownElement();
            }
            // Class and base must match in the same row: OptionButton extending QRadioButton
            // passes, OptionButton extending QLabel does not. A declaration without a class leaves
            // the name empty and fails too.
            bool own = false;
            for (const auto &c : ownClasses)
                own = own || (name == QLatin1String(c.name) && extends == QLatin1String(c.extends));
            if (!own)
                fault(at, QStringLiteral("widget personalizzato %1 non ammesso").arg(name));
        }
    }

    // Reads one widget and those below it, with depth 0 for the window. Faults do not stop it, so
    // the remaining properties are still checked and the parser still reaches the end of the
    // element.
    Widget widget(int depth)
    {
        Widget w;
        w.line = line();
        w.className = m_xml.attributes().value(QLatin1String("class")).toString();
        w.name = m_xml.attributes().value(QLatin1String("name")).toString();
        const ClassRule *rule = classRule(w.className);
        if (!rule)
            fault(QStringLiteral("la classe %1 non è ammessa").arg(w.className));
        // The count runs over the whole file, not per parent, and exactly MaxWidgets are accepted.
        if (++m_widgets > MaxWidgets)
            fault(QStringLiteral("troppi controlli (più di %1)").arg(MaxWidgets));
        if (depth >= MaxDepth)
            fault(QStringLiteral("controlli annidati troppo in profondità"));
        if (w.name.isEmpty())
            fault(QStringLiteral("un controllo senza nome"));
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"property") {
                Property p = property();
                // With an unknown class there is no list to compare against, so the property goes
                // straight to check; the class has its own fault already.
                if (rule && !allowed(*rule, p))
                    fault(p.line, QStringLiteral("la proprietà %1 non è ammessa su %2")
                                      .arg(p.name, w.className));
                else
                    check(p);
                // Kept even when faulted, which does no harm since the Design is then not
                // returned.
                w.properties.append(p);
            } else if (name == u"widget" && !m_failed && depth < MaxDepth) {
                w.children.append(widget(depth + 1));
            } else if (name == u"widget") {
                m_xml.skipCurrentElement();
            } else if (name == u"item" && rule && rule->items) {
                item(&w);
            } else {
                unknownElement();
            }
        }
        return w;
    }

    static bool allowed(const ClassRule &rule, const Property &p)
    {
        // Dynamic properties never reach the common list: "Tag" on a QLabel needs stdset="0",
        // while "geometry" marked that way is refused.
        if (p.dynamic)
            return listed(rule.dynamic, p.name);
        for (const char *n : commonProperties)
            if (p.name == QLatin1String(n))
                return true;
        return listed(rule.properties, p.name);
    }

    void item(Widget *w)
    {
        // Compared before appending, so MaxItems entries pass and each one more is faulted.
        if (w->items.size() >= MaxItems)
            fault(QStringLiteral("troppe voci in %1 (più di %2)").arg(w->name).arg(MaxItems));
        QString text;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"property") {
                unknownElement();
                continue;
            }
            const Property p = property();
            if (p.name != u"text" || p.value.type != Value::Type::String)
                fault(p.line,
                      QStringLiteral("la proprietà %1 non è ammessa su una voce").arg(p.name));
            text = p.value.text;
        }
        // An item without text is added as an empty string, so the positions in items still match
        // those in the design.
        w->items.append(text);
    }

    // Takes exactly one value element. Further ones are reported and skipped, and none at all is a
    // fault at the line where the property began.
    Property property()
    {
        Property p;
        p.line = line();
        p.name = m_xml.attributes().value(QLatin1String("name")).toString();
        p.dynamic = m_xml.attributes().value(QLatin1String("stdset")) == u"0";
        bool read = false;
        while (m_xml.readNextStartElement()) {
            if (read) {
                unknownElement();
                continue;
            }
            read = true;
            value(&p.value);
        }
        if (!read)
            fault(p.line, QStringLiteral("la proprietà %1 non ha un valore").arg(p.name));
        return p;
    }

    // Entered on the start tag of the value; each branch must consume that element to its end, or
    // property would go on reading inside it.
    void value(Value *v)
    {
        // A view into the parser that the next read may invalidate, so it is compared only before
        // anything more is read.
        const auto name = m_xml.name();
        using T = Value::Type;
        const struct
        {
            const char16_t *element;
            T type;
        } plain[] = {{u"string", T::String},
                     {u"bool", T::Bool},
                     {u"number", T::Number},
                     {u"enum", T::Enum},
                     {u"set", T::Set}};
        for (const auto &kind : plain)
            if (name == QStringView(kind.element)) {
                v->type = kind.type;
                // A nested element is an XML error here; it stops the parser and is reported at
                // the end of read.
                v->text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (v->text.size() > MaxText)
                    fault(QStringLiteral("testo troppo lungo (più di %1 caratteri)").arg(MaxText));
                return;
            }
        if (name == u"rect") {
            v->type = T::Rect;
            // A part left out stays 0. A rect with x 10, y 20, width 100 and height 30 becomes
            // QRect(10, 20, 100, 30), a corner and a size rather than two corners.
            int part[4] = {};
            const char16_t *names[] = {u"x", u"y", u"width", u"height"};
            while (m_xml.readNextStartElement()) {
                int i = 0;
                while (i < 4 && m_xml.name() != QStringView(names[i]))
                    ++i;
                if (i == 4) {
                    unknownElement();
                    continue;
                }
                bool ok = false;
                part[i] = m_xml.readElementText().toInt(&ok);
                if (!ok || part[i] < 0 || part[i] > MaxCoordinate)
                    fault(QStringLiteral("coordinata fuori misura"));
            }
            v->rect = QRect(part[0], part[1], part[2], part[3]);
        } else if (name == u"font") {
            v->type = T::Font;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"family")
                    v->family = m_xml.readElementText();
                else if (m_xml.name() == u"pointsize")
                    v->pointSize = m_xml.readElementText().toInt();
                else if (m_xml.name() == u"bold")
                    v->bold = m_xml.readElementText() == u"true";
                else
                    unknownElement();
            }
            if (v->pointSize < 0 || v->pointSize > 72)
                fault(QStringLiteral("dimensione del carattere fuori misura"));
        } else if (name == u"iconset") {
            v->type = T::Icon;
            if (m_xml.attributes().hasAttribute(QLatin1String("resource")))
                fault(QStringLiteral("i file di risorse non sono ammessi: le immagini stanno "
                                     "nel pacchetto"));
            QString off;
            // An icon holds text beside a <normaloff> child, which readElementText would reject,
            // so the tokens are taken one by one. The inner calls consume their own end tags, so
            // the first EndElement seen here is that of the iconset.
            while (!m_xml.atEnd()) {
                const auto token = m_xml.readNext();
                if (token == QXmlStreamReader::EndElement)
                    break;
                if (token == QXmlStreamReader::Characters)
                    v->text += m_xml.text();
                else if (token == QXmlStreamReader::StartElement && m_xml.name() == u"normaloff")
                    off = m_xml.readElementText();
                else if (token == QXmlStreamReader::StartElement)
                    unknownElement();
            }
            v->text = v->text.trimmed();
            // For <normaloff>a.png</normaloff>a.png both names agree. If they differ, or only
            // normaloff has one, it is a fault, because just the outer text is kept and checked as
            // a picture.
            if (!off.isEmpty() && off != v->text)
                fault(QStringLiteral("un'icona nomina due immagini"));
        } else {
            unknownElement();
        }
    }

    // What a value may say, once its property is allowed.
    void check(const Property &p)
    {
        if (p.name == u"styleSheet" && !Sheet::read(p.value.text))
            fault(p.line, QStringLiteral("foglio di stile non ammesso (solo font e color): %1")
                              .arg(p.value.text));
        // An empty picture name is refused too, by pictureFault. A property of any name goes
        // through this test if its value is an icon.
        if (p.name == u"picture" || p.value.type == Value::Type::Icon) {
            const QString why = pictureFault(p.value.text, m_pack);
            if (!why.isEmpty())
                fault(p.line, why);
        }
        // Widget::geometry hands out the rect without looking at the type, so another kind of
        // value must be stopped here.
        if (p.name == u"geometry" && p.value.type != Value::Type::Rect)
            fault(p.line, QStringLiteral("la geometria non è un rettangolo"));
    }

    QString m_file;
    const Pack &m_pack;
    QList<Fault> *m_faults;
    QXmlStreamReader m_xml;
    int m_widgets = 0;
    // Set by each fault and never cleared; it withholds the Design and keeps widget from entering
    // further children.
    bool m_failed = false;
};

} // namespace

// Returns the reason a picture cannot be used, or an empty string if it can. The form of the name
// is judged before the lookup, so a path is told to be outside the pack rather than merely absent
// from it.
QString pictureFault(const QString &name, const Pack &pack)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u':') ||
        name.startsWith(u'.'))
        return QStringLiteral("l'immagine %1 è fuori dal pacchetto").arg(name);
    if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return QStringLiteral("l'immagine %1 non è un PNG").arg(name);
    // Unlike the ending, the key is compared with case: "Foto.png" does not find a file stored as
    // "foto.png".
    const auto file = pack.files.constFind(name);
    if (file == pack.files.constEnd())
        return QStringLiteral("l'immagine %1 non è nel pacchetto").arg(name);
    if (file->size() > MaxPictureBytes)
        return QStringLiteral("l'immagine %1 è troppo grande (più di %2 byte)")
            .arg(name)
            .arg(MaxPictureBytes);
    // Looked at again here because a Pack is a plain struct that can be filled without passing
    // through fromFiles.
    if (!file->startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("l'immagine %1 non è un PNG").arg(name);
    return {};
}

std::optional<Design> readDesign(const QString &file, const Pack &pack, QList<Fault> *faults)
{
    const auto data = pack.files.constFind(file);
    if (data == pack.files.constEnd()) {
        faults->append({file, 0, QStringLiteral("il modulo non è nel pacchetto")});
        return std::nullopt;
    }
    if (data->size() > MaxDesignBytes) {
        faults->append(
            {file, 0,
             QStringLiteral("il modulo è troppo grande (più di %1 byte)").arg(MaxDesignBytes)});
        return std::nullopt;
    }
    return Reader(file, pack, faults).read(*data);
}

} // namespace Exercise
