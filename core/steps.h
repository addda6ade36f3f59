#pragma once

#include "core/failure.h"

#include <functional>
#include <type_traits>

// A procedure written as numbered steps, run in order from step 1. A step may
// send the run elsewhere; when one fails, the procedure's failure policy says
// what comes next. The steps keep the numbers the design gives them, so that
// "go on with the step after the failed one" reads as it is written.
namespace Steps {

struct Flow
{
    enum class Kind { Next, Retry, Stop, GoTo };
    Kind kind = Kind::Next;
    int target = 0; // for GoTo
};

inline constexpr Flow Next{};
inline constexpr Flow Retry{Flow::Kind::Retry}; // the same step again
inline constexpr Flow Stop{Flow::Kind::Stop};   // the procedure ends here
constexpr Flow goTo(int step)
{
    return {Flow::Kind::GoTo, step};
}

// Runs step n (a switch on n) and says where to go from there.
using Step = std::function<Flow(int step)>;
// What to do when step `step` failed; it may itself throw, which ends the run.
using Policy = std::function<Flow(int step, const Failure &failure)>;

// Runs steps `first` to `last`. Only a Failure is handed to the policy;
// anything else a step throws goes through. A jump outside them ends the run.
void run(int first, int last, const Step &step, const Policy &onFailure);
inline void run(int last, const Step &step, const Policy &onFailure)
{
    run(1, last, step, onFailure);
}

// The same with the steps named by an enum whose values keep their numbers:
//   enum class Storage { NameField = 1, DateField, ... };
template <typename E>
requires std::is_enum_v<E>
constexpr Flow goTo(E step)
{
    return goTo(int(step));
}

template <typename E>
requires std::is_enum_v<E>
void run(E first, E last, const std::function<Flow(E)> &step,
         const std::function<Flow(E, const Failure &)> &onFailure)
{
    run(
        int(first), int(last), [&](int n) { return step(E(n)); },
        [&](int n, const Failure &failure) { return onFailure(E(n), failure); });
}

} // namespace Steps
