#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace Exercise {

// One fault of a pack, told to the teacher as "FILE:LINE: TEXT" (LINE 0: the file as a whole).
struct Fault
{
    QString file;
    int line = 0;
    QString text;
};

// A pack as it travels: the manifest's fields and every file by its flat name.
struct Pack
{
    QString code; // three digits, 100..999
    QString title;
    QString version;
    QStringList designs;             // the questions' .ui file names, in order
    QMap<QString, QByteArray> files; // every file of the pack (manifest, .ui, .png) by name
};

} // namespace Exercise
