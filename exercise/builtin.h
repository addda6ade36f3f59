#pragma once

#include "exercise/model.h"
#include "exercise/pack.h"

namespace Exercise {

// Test 312 as a pack, built into the program (its five designs and pictures as resources).
const Pack &builtIn();

// Its model; the program stops if its own pack has a fault.
const Model &builtInModel();

} // namespace Exercise
