#pragma once

#include "exercise/pack.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// A strict reader of the part of Qt Designer's .ui format that question windows
// use: known widget classes with known properties, the dynamic properties of
// the answer key and the pictures, and nothing that runs code or reads files
// outside the pack (no connections, slots, custom widgets or resource files).
namespace Exercise {

struct Value
{
    enum class Type { String, Bool, Number, Enum, Set, Rect, Font, Icon };
    Type type = Type::String;
    QString text; // a string, a bool ("true"), a number, an enum, a set, an icon's file
    QRect rect;
    QString family; // a font's parts, as far as the design names them
    int pointSize = 0;
    std::optional<bool> bold;
};

struct Property
{
    QString name;
    bool dynamic = false; // stdset="0"
    Value value;
    int line = 0;
};

struct Widget
{
    QString className;
    QString name;
    int line = 0;
    QList<Property> properties; // in the design's order
    QStringList items;          // the texts of a list's items
    QList<Widget> children;     // in the design's order

    const Property *property(QStringView name) const;
    QString string(QStringView name) const; // a property's text, empty when absent
    QRect geometry() const;
    bool visible() const;
};

struct Design
{
    QString file;
    Widget root;
    QStringList tabStops;
};

// Limits a design stays within, so that a file cannot take the program's memory.
inline constexpr qsizetype MaxDesignBytes = 512 * 1024;
inline constexpr qsizetype MaxPictureBytes = 2 * 1024 * 1024;
inline constexpr int MaxWidgets = 400;
inline constexpr int MaxDepth = 4;
inline constexpr int MaxItems = 64;
inline constexpr qsizetype MaxText = 4000;
inline constexpr int MaxCoordinate = 4096;

// Reads one design of `pack`; every fault goes to `faults`, and a design only
// when there is none.
std::optional<Design> readDesign(const QString &file, const Pack &pack, QList<Fault> *faults);

// Whether `name` is a picture of the pack: a flat name of one of its files,
// a PNG by name and by content.
QString pictureFault(const QString &name, const Pack &pack);

} // namespace Exercise
