// Draws the entity-relationship diagram of question 4: four entity boxes, three
// empty association diamonds, the lines between them and the cardinality
// letters, black on white, 747 x 529 pixels. Usage: draw_diagram <folder> [313]
// (313: the sample exercise's school library, in the same boxes)
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

// A face whose capitals stand `height` pixels tall.
QFont capitals(const QString &family, qreal height)
{
    QFont font(family);
    qreal size = height;
    for (int i = 0; i < 20; ++i) {
        font.setPixelSize(qRound(size));
        const qreal cap = QFontMetricsF(font).capHeight();
        if (qAbs(cap - height) < 0.5)
            break;
        size *= height / cap;
    }
    return font;
}

struct Box
{
    QRect rect; // edges included, as the geometry gives them
    const char *name;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    QImage picture(747, 529, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);

    const bool library = argc > 2 && qstrcmp(argv[2], "313") == 0;
    const Box boxes[] = {
        {QRect(QPoint(60, 48), QPoint(240, 86)), library ? "STUDENTE" : "PROPRIETARIO"},
        {QRect(QPoint(468, 48), QPoint(648, 84)), library ? "AUTORE" : "TIPO DI COLTURA"},
        {QRect(QPoint(252, 252), QPoint(420, 300)), library ? "LIBRO" : "TERRENO"},
        {QRect(QPoint(252, 420), QPoint(420, 468)), library ? "CASA EDITRICE" : "COMUNE"},
    };
    for (const Box &b : boxes)
        p.drawRect(b.rect.adjusted(0, 0, -1, -1)); // a 1-px pen draws one pixel beyond

    const QPolygon diamonds[] = {
        QPolygon({QPoint(84, 192), QPoint(156, 168), QPoint(228, 192), QPoint(156, 216)}),
        QPolygon({QPoint(492, 174), QPoint(547, 144), QPoint(600, 174), QPoint(546, 204)}),
        QPolygon({QPoint(276, 366), QPoint(331, 336), QPoint(384, 366), QPoint(331, 396)}),
    };
    for (const QPolygon &d : diamonds)
        p.drawPolygon(d);

    const QLine lines[] = {
        {150, 86, 156, 168},  {156, 216, 252, 277}, {558, 84, 547, 144},
        {546, 204, 420, 277}, {335, 300, 331, 336}, {331, 396, 336, 420},
    };
    for (const QLine &l : lines)
        p.drawLine(l);

    // The names: serif capitals 11 px high, their tops 10 px below the box's
    // top, set a little narrow so that the longest, "TIPO DI COLTURA", stays
    // within the 145 px of the drop-down list that covers it.
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont names = capitals(QStringLiteral("Liberation Serif"), 11);
    p.setFont(names);
    const QFontMetricsF nm(names);
    const qreal squeeze = 0.87;
    for (const Box &b : boxes) {
        const QString name = QString::fromLatin1(b.name);
        const qreal width = nm.horizontalAdvance(name) * squeeze;
        const qreal x = b.rect.left() + (b.rect.width() - width) / 2;
        p.save();
        // Nothing of a name, not even the edge shading of a round letter, may
        // stand outside its 11 rows: the lists cover exactly those.
        p.setClipRect(QRect(b.rect.left() + 1, b.rect.top() + 10, b.rect.width() - 2, 11));
        p.translate(x, b.rect.top() + 10 + 11);
        p.scale(squeeze, 1);
        p.drawText(QPointF(0, 0), name);
        p.restore();
    }

    // The cardinality letters, each in its cell: left edge and bottom row given.
    const QFont letters = capitals(QStringLiteral("Liberation Sans"), 11);
    p.setFont(letters);
    const struct
    {
        int left, bottom;
        char letter;
    } marks[] = {
        {109, 134, 'N'},
        {218, 290, 'M'},
        {505, 110, 'N'},
        {446, 290, 'M'},
        {362, 326, library ? 'N' : 'M'},
        {361, 398, library ? '1' : 'N'},
    };
    for (const auto &m : marks)
        p.drawText(QPointF(m.left, m.bottom + 1), QString(QChar::fromLatin1(m.letter)));
    p.end();

    return picture.save(folder + QStringLiteral("/domanda4.png")) ? 0 : 1;
}
