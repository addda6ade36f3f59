#pragma once

#include <QString>

#include <optional>

// A design's style sheet as the windows apply it: a font and a colour, nothing
// else ("font: bold 9.75pt \"MS Sans Serif\"; color: rgb(255, 0, 0);").
namespace Sheet {

struct Font
{
    bool bold = false;
    double points = 0;
    QString family;
};

struct Colour
{
    int red = 0, green = 0, blue = 0;
};

struct Look
{
    std::optional<Font> font;
    std::optional<Colour> colour;
};

// The look a sheet gives; nothing when it says anything but one font and one colour.
std::optional<Look> read(const QString &sheet);

} // namespace Sheet
