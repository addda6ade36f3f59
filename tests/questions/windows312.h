#pragma once

#include "exercise/builtin.h"
#include "windows/questions/questionwindows.h"

// Test 312's question windows, made from its built-in pack as the run makes them.
namespace Windows312 {

inline QuestionForm &window(int n)
{
    return QuestionWindows::load(Exercise::builtInModel(), Exercise::builtIn(), n - 1);
}

inline MoveQuestion &moving()
{
    return static_cast<MoveQuestion &>(window(5));
}

} // namespace Windows312
