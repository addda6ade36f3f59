#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

// The program's own pictures, read without Qt's image plugins.
namespace Pictures {

// The picture at `path` (a resource of the program), read by the reader its
// suffix names and by no other: Qt would otherwise load every image plugin
// (and libjpeg) to ask whether it reads the file. A null pixmap if unreadable.
QPixmap load(const QString &path);

// A PNG file's bytes as a picture, read by the PNG reader alone; a null
// pixmap if they are not one.
QPixmap fromPng(const QByteArray &data);

// Every label of `root` whose design names a picture of the program (the
// dynamic property "picture", a resource path) shows it.
void apply(QWidget *root);

} // namespace Pictures
