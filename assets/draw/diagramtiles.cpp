// Cuts question 4's diagram (domanda4.png) into the tiles the window keeps:
// only the 8 x 8 squares that hold any ink, one grey byte a pixel, so that the
// shown window holds about 35 KB of picture instead of a 1.6 MB pixmap.
// Usage: draw_diagramtiles <assets folder>
//
// domanda4.tiles, little-endian:
//   quint32 width, height, tile side, tile count
//   per tile: quint16 x, y (its top-left pixel, a multiple of the side)
//   per tile: side x side grey bytes, row after row; the rest is white.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdio>

namespace {
constexpr int Side = 8;

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QImage picture =
        QImage(folder + QStringLiteral("/domanda4.png")).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return 1;
    QByteArray positions, pixels;
    quint32 count = 0;
    for (int ty = 0; ty < picture.height(); ty += Side) {
        for (int tx = 0; tx < picture.width(); tx += Side) {
            QByteArray tile(Side * Side, char(255));
            bool ink = false;
            for (int y = ty; y < qMin(ty + Side, picture.height()); ++y) {
                for (int x = tx; x < qMin(tx + Side, picture.width()); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    // Grey bytes hold the picture exactly only while it is grey.
                    if (qRed(p) != qGreen(p) || qRed(p) != qBlue(p)) {
                        std::fprintf(stderr, "pixel %d,%d is not grey\n", x, y);
                        return 1;
                    }
                    tile[(y - ty) * Side + (x - tx)] = char(qRed(p));
                    ink = ink || qRed(p) != 255;
                }
            }
            if (!ink)
                continue;
            put16(positions, quint16(tx));
            put16(positions, quint16(ty));
            pixels += tile;
            ++count;
        }
    }
    QByteArray out;
    put32(out, quint32(picture.width()));
    put32(out, quint32(picture.height()));
    put32(out, Side);
    put32(out, count);
    out += positions + pixels;
    QFile file(folder + QStringLiteral("/domanda4.tiles"));
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() ? 0 : 1;
}
