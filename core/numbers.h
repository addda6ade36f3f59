#pragma once

#include <QString>

// Numbers that windows publish to each other travel as plain decimal text.
namespace Numbers {

// The leading decimal number of a text, as a person reads "12 punti"; a text
// without one counts 0.
double leadingNumber(const QString &text);

// Decimal text of a number; whole numbers have no decimal part ("13", not "13.0").
QString decimalText(double value);

// The nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double value);

// The score out of 100 of `points` over `total`, rounded as the program rounds it.
double percent(double points, double total);

} // namespace Numbers
