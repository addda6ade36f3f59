#pragma once

#include <QtGlobal>

// The runtime's own error codes, as the program's users know them from the
// original runtime, for the failures of the run's own steps (the register has
// its codes in register/errors.h).
namespace RuntimeError {

inline constexpr quint32 Overflow = 6;               // a whole number out of its range
inline constexpr quint32 DivisionByZero = 11;        // no weight to divide the points by
inline constexpr quint32 BadFileNameOrNumber = 52;   // a file used that is not open
inline constexpr quint32 DeviceIoError = 57;         // a file that cannot be written
inline constexpr quint32 PathFileAccessError = 75;   // a file that cannot be opened
inline constexpr quint32 InvalidPropertyValue = 380; // a value a control cannot take

} // namespace RuntimeError
