#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace QuestionTest {

// Question 4's diagram as drawn (assets/draw/diagram.cpp), and what its
// picture box shows inside its 2-pixel border, in the same format.
inline QImage diagram()
{
    return QImage(QStringLiteral(VUVA_ASSETS_DIR "/domanda4.png"))
        .convertToFormat(QImage::Format_RGB32);
}
inline QImage shownDiagram(QWidget *picture)
{
    return picture->grab().toImage().copy(2, 2, 747, 529).convertToFormat(QImage::Format_RGB32);
}

} // namespace QuestionTest
