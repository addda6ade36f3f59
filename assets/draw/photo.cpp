// Draws the login window's photograph: a computer room seen from the
// teacher's desk, a monitor showing an entity-relationship diagram, 95 x 95
// pixels, with the look of a JPEG (quality 90) but stored as an uncompressed
// BMP: Qt reads it without an image plugin or a decoder, which the login
// would otherwise load and run at start-up. Usage: draw_photo <assets folder>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    QImage photo(95, 95, QImage::Format_RGB32);
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);

    // Wall and window light, then the floor.
    QLinearGradient wall(0, 0, 0, 60);
    wall.setColorAt(0, QColor(236, 228, 206));
    wall.setColorAt(1, QColor(205, 192, 160));
    p.fillRect(0, 0, 95, 60, wall);
    p.fillRect(8, 6, 26, 22, QColor(170, 205, 235));
    p.setPen(QPen(QColor(240, 240, 240), 2));
    p.drawRect(8, 6, 26, 22);
    p.drawLine(21, 6, 21, 28);
    p.fillRect(0, 60, 95, 35, QColor(120, 96, 72));

    // The desk and the monitor.
    p.fillRect(0, 70, 95, 8, QColor(150, 110, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(45, 45, 50));
    p.drawRoundedRect(QRectF(36, 24, 50, 38), 3, 3);
    p.fillRect(57, 62, 8, 8, QColor(60, 60, 66));
    p.fillRect(48, 68, 26, 3, QColor(60, 60, 66));
    p.fillRect(39, 27, 44, 32, QColor(250, 250, 245));

    // On the screen: two entities and the association between them.
    p.setPen(QPen(QColor(30, 70, 160), 1.2));
    p.setBrush(QColor(210, 225, 250));
    p.drawRect(QRectF(42, 31, 14, 8));
    p.drawRect(QRectF(66, 47, 14, 8));
    p.setBrush(QColor(250, 225, 200));
    const QPointF diamond[] = {{61, 37}, {66, 42}, {61, 47}, {56, 42}};
    p.drawPolygon(diamond, 4);
    p.drawLine(QPointF(49, 39), QPointF(56, 42));
    p.drawLine(QPointF(66, 42), QPointF(73, 47));

    // A keyboard and the chair's back.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 215, 210));
    p.drawRoundedRect(QRectF(40, 73, 34, 4), 1, 1);
    p.setBrush(QColor(40, 60, 110));
    p.drawRoundedRect(QRectF(6, 56, 22, 30), 4, 4);
    p.end();

    QBuffer jpeg;
    jpeg.open(QIODevice::ReadWrite);
    if (!photo.save(&jpeg, "JPEG", 90))
        return 1;
    return QImage::fromData(jpeg.data(), "JPEG")
                   .convertToFormat(QImage::Format_RGB888)
                   .save(folder + QStringLiteral("/photo.bmp"), "BMP")
               ? 0
               : 1;
}
