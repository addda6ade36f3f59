#pragma once

#include "exercise/model.h"
#include "exercise/pack.h"
#include "teacher/teacherregister.h"

#include <QList>

#include <optional>

// The exercises' packs in the register, as the teacher keeps them: which tests
// have one, a test's pack, and a checked pack stored for its test.
namespace TeacherExercises {

using TeacherRegister::Access;

// The code that always runs the exercise built into the program.
inline constexpr qint32 BuiltInTest = 312;

// The tests that have a pack, by code.
QList<qint32> testsWithPack(const Access &access);

// A test's stored pack; none when it has none. A stored pack that no longer
// reads is a Refused naming its first fault.
std::optional<Exercise::Pack> storedPack(const Access &access, qint32 test);

// The exercise a test runs, as a pack: 312's is built into the program,
// another test's is its stored pack; none when it has none.
std::optional<Exercise::Pack> exercisePack(const Access &access, qint32 test);

// The exercise a test runs, as its class sits it: its stored pack, 312's built
// in for a test without one. A stored pack that no longer loads is a Refused.
struct TestExercise
{
    Exercise::Pack pack;
    Exercise::Model model;
};
TestExercise testExercise(const Access &access, qint32 test);

// The model a test's results are read by: testExercise's.
Exercise::Model testModel(const Access &access, qint32 test);

// Stores a checked pack as the pack of `test`, making the register's table
// of packs when this is its first. Refused: 312, a test not in the register,
// a pack whose manifest names another code, and a test that already has
// results (its results would no longer match their questions).
void store(const Access &access, qint32 test, const Exercise::Pack &pack);

// Every fault of a pack folder, files and designs; the pack only when none.
std::optional<Exercise::Pack> checkFolder(const QString &dir, QList<Exercise::Fault> *faults);

} // namespace TeacherExercises
