// Draws the console's icon: a register book with the bars of a chart and a
// tick, 64 x 64 pixels for the window; the same drawing at other sizes is the
// desktop's icon of the package (packaging/icons/registro-verifiche/SIZE.png).
// Usage: draw_console_icon <console folder> [<icons folder> SIZE...]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

static QImage draw(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    const QColor cover(46, 94, 140), spine(35, 74, 110), paper(244, 241, 232);
    const QColor green(58, 143, 75), red(192, 80, 58), rule(154, 167, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(8, 4, 46, 56), 4, 4);
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(13, 4, 41, 56), 3, 3);
    p.setBrush(spine);
    p.drawRoundedRect(QRectF(8, 4, 7, 56), 3, 3);
    p.setPen(QPen(rule, 2));
    p.drawLine(QLineF(19, 14, 48, 14));
    p.drawLine(QLineF(19, 20, 42, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawRect(QRectF(20, 38, 6, 14));
    p.drawRect(QRectF(29, 30, 6, 22));
    p.setBrush(red);
    p.drawRect(QRectF(38, 42, 6, 10));
    p.setPen(QPen(QColor(51, 51, 51), 1.5));
    p.drawLine(QLineF(18, 53, 48, 53));
    p.setPen(QPen(green, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{21, 27}, {25, 31}, {33, 22}}));
    p.end();
    return icon;
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (!draw(64).save(folder + QStringLiteral("/registro-verifiche.png")))
        return 1;
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (!draw(size).save(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1.png").arg(size)))
            return 1;
    }
    return 0;
}
