#pragma once

#include <QString>

class QApplication;

// What the program knows of itself and of the way it ends.
namespace Program {

// The title of message boxes without one of their own.
QString title();

// The executable's file name without folder and extension. Its first three
// characters are the code of the test the program runs.
QString exeName();
void setExeName(const QString &name); // tests pose as another executable

// "major.minor.revision" of the build.
int versionMajor();
int versionMinor();
int versionRevision();

// Fonts, pictures and application-wide settings; call once, right after the
// QApplication is made.
void init(QApplication &app);

// Ends the program at once, with exit status 0: no further step, no window
// handler, nothing stored.
[[noreturn]] void endNow();

} // namespace Program
