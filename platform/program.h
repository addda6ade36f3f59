#pragma once

#include <QString>

#include <optional>

class QApplication;
class QCoreApplication;

// What the program knows of itself and of the way it ends.
namespace Program {

// The program's exit status: 0 for a run that ended as designed, the others
// for the failure that ended it. The README lists them for technicians.
enum class ExitCode : int {
    Done = 0,        // a stored result, the guest, a practice run, the student's Annulla or No
    Failure = 1,     // an error no step handles
    Usage = 2,       // a command line the program does not know
    NoRegister = 3,  // no register could be opened, or the student gave up retrying
    TestLocked = 4,  // the test is locked in the register
    NoTestCode = 5,  // the executable's name does not begin with a test code
    NotStored = 6,   // the result could not be stored in the register
    BadExercise = 7, // the test's exercise in the register fails its checks
};

// What a code means, as the log says it.
QString describe(ExitCode code);

// The title of message boxes without one of their own.
QString title();

// The executable's file name without folder and extension, as invoked (a link
// keeps its own name). Its first three characters are the code of the test
// the program runs.
QString exeName();
void setExeName(const QString &name); // tests pose as another executable

// "major.minor.revision" of the build.
int versionMajor();
int versionMinor();
int versionRevision();
QString version();

// Answers --help, --version and unknown options on stdout or stderr: the exit
// status, or nothing when the run is to start.
std::optional<int> answerCommandLine(const QCoreApplication &app);

// Qt's translations, fonts, pictures and application-wide settings; call
// once, right after the QApplication is made.
void init(QApplication &app);

// Ends the program at once with `code`: no further step, no window handler,
// nothing stored.
[[noreturn]] void endNow(ExitCode code = ExitCode::Done);

// A run that goes on to its panel after a failure ends with this code when
// the student closes the panel.
void setExitCode(ExitCode code);
// The exit status once the event loop has returned `loopStatus`; logs the ending.
int finish(int loopStatus);

} // namespace Program
