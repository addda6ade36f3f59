// Draws the window icon of question 1: a yellow database cylinder with a
// magnifying glass, 32 x 32 pixels; the same drawing at other sizes is the
// desktop's icon of the package (packaging/icons/SIZE.png).
// Usage: draw_domanda1icon <assets folder> [<icons folder> SIZE...]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

static QImage draw(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    const QColor yellow(250, 204, 21), dark(161, 118, 6), rim(253, 230, 138);
    const QRectF body(3, 6, 20, 20);
    const qreal ry = 3.5;

    // The cylinder: a body with a lit top and two bands.
    QPainterPath side;
    side.moveTo(body.left(), body.top() + ry);
    side.lineTo(body.left(), body.bottom() - ry);
    side.arcTo(QRectF(body.left(), body.bottom() - 2 * ry, body.width(), 2 * ry), 180, 180);
    side.lineTo(body.right(), body.top() + ry);
    side.closeSubpath();
    p.setPen(QPen(dark, 1));
    p.setBrush(yellow);
    p.drawPath(side);
    p.setBrush(Qt::NoBrush);
    for (qreal y : {body.top() + 8.5, body.top() + 14.5})
        p.drawArc(QRectF(body.left(), y - ry, body.width(), 2 * ry), 180 * 16, 180 * 16);
    p.setBrush(rim);
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), 2 * ry));

    // The magnifying glass over the lower right.
    p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24.5, 24.5), QPointF(30, 30));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(200, 230, 255, 200));
    p.drawEllipse(QPointF(20, 20), 6, 6);
    p.end();
    return icon;
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (!draw(32).save(folder + QStringLiteral("/domanda1.png")))
        return 1;
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (!draw(size).save(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1.png").arg(size)))
            return 1;
    }
    return 0;
}
