#pragma once

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPoint>

// A grey picture on white kept as its inked 8 x 8 tiles only (a .tiles file
// made by assets/draw/diagramtiles.cpp) and drawn from them at paint time:
// the same pixels as the picture on a label, without a pixmap of four bytes
// a pixel. Placed at the top left of the label's contents, as a label does.
class TiledPicture : public QLabel
{
    Q_OBJECT
public:
    explicit TiledPicture(QWidget *parent = nullptr);

    // Loads the tiles of an uncompressed resource; one that does not hold whole tiles
    // stops the program, as a missing control does.
    void setTiles(const QString &resource);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_size;
    int m_side = 0;
    QList<QPoint> m_origins;
    QImage m_strip; // the tiles one under the other, one grey byte a pixel
};
