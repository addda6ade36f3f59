#pragma once

#include "exercise/model.h"
#include "exercise/pack.h"

namespace Registro {
class Connection;
}

// The exercise of this run: test 312's, built into the program, or the pack
// the register it opened holds for the test.
namespace Module1 {

// Reads the test's pack, if it has one, and checks it whole before any of its
// windows is made; a pack with a fault ends the program after naming it.
// 312 always runs the built-in exercise, whatever the register holds.
void readExercise(Registro::Connection &cn);

// The pack and model in use: the built-in ones until readExercise finds another.
const Exercise::Pack &exercisePack();
const Exercise::Model &exerciseModel();

} // namespace Module1
