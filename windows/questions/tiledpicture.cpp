/*
 * Draws a picture from square grey tiles held in a program resource. setTiles checks the
 * resource's header and sizes, then keeps each tile's origin and one tall strip image of all the
 * tiles; paintEvent copies the tiles that touch the area to redraw from that strip onto white.
 * Until setTiles has run the size is empty, so just the label's own frame is drawn.
 */
#include "windows/questions/tiledpicture.h"

#include <QAccessibleWidget>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QResource>
#include <QtEndian>

namespace {
Q_LOGGING_CATEGORY(lcPicture, "vuva.picture")

// A screen reader meets a picture, as it does a label showing a pixmap.
QAccessibleInterface *pictureAccessible(const QString &, QObject *object)
{
    if (auto *picture = qobject_cast<TiledPicture *>(object))
        return new QAccessibleWidget(picture, QAccessible::Graphic);
    return nullptr;
}

constexpr qsizetype HeaderSize = 16;
} // namespace

TiledPicture::TiledPicture(QWidget *parent) : QLabel(parent)
{
    // A function-local static, so the factory is installed once, with the first picture made, and
    // not again for later ones.
    static const bool installed = (QAccessible::installFactory(pictureAccessible), true);
    Q_UNUSED(installed);
}

void TiledPicture::setTiles(const QString &resource)
{
    // Stored uncompressed, the tiles are read in place from the program's
    // own pages: no copy of them on the heap.
    const QResource file(resource);
    const uchar *data = file.data();
    const qint64 size = file.size();
    if (!data || file.compressionAlgorithm() != QResource::NoCompression || size < HeaderSize)
        qFatal("%s: not an uncompressed picture of tiles", qPrintable(resource));
    const auto word = [data](qsizetype at) { return qFromLittleEndian<quint32>(data + at); };
    const quint32 width = word(0), height = word(4), side = word(8), count = word(12);
    // Four bytes of origin per tile lie between header and pixels: 10 tiles of side 8 put the
    // pixels at 16 + 40 = 56 and need a size of 56 + 640 = 696.
    const qsizetype pixelsAt = HeaderSize + qsizetype(count) * 4;
    if (side == 0 || side > 64 || width > 4096 || height > 4096 || count > 65536 ||
        size != pixelsAt + qsizetype(count) * side * side)
        qFatal("%s: not a picture of tiles", qPrintable(resource));
    m_origins.clear();
    for (quint32 i = 0; i < count; ++i) {
        const uchar *at = data + HeaderSize + qsizetype(i) * 4;
        m_origins.append(
            QPoint(qFromLittleEndian<quint16>(at), qFromLittleEndian<quint16>(at + 2)));
    }
    const uchar *pixels = data + pixelsAt;
    // The image borrows the resource's bytes, which outlive the local QResource. The limits
    // checked above keep side * count within an int.
    m_strip = QImage(pixels, int(side), int(side * count), int(side), QImage::Format_Grayscale8);
    // A copy only when the pixels lie off a 4-byte boundary.
    if (quintptr(pixels) % 4 != 0)
        m_strip = m_strip.copy();
    m_side = int(side);
    m_size = QSize(int(width), int(height));
    qCDebug(lcPicture) << resource << m_size << count << "tiles";
    update();
}

void TiledPicture::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event); // the frame
    if (m_size.isEmpty())
        return;
    QPainter p(this);
    const QRect contents = contentsRect();
    const QRect picture = QRect(contents.topLeft(), m_size) & contents;
    p.setClipRect(picture);
    p.fillRect(picture, Qt::white);
    const QRect dirty = event->rect();
    for (qsizetype i = 0; i < m_origins.size(); ++i) {
        const QRect tile(contents.topLeft() + m_origins[i], QSize(m_side, m_side));
        // Tile i starts at row i * m_side of the strip, so m_origins must keep the file's order.
        if (tile.intersects(dirty))
            p.drawImage(tile.topLeft(), m_strip, QRect(0, int(i) * m_side, m_side, m_side));
    }
}
