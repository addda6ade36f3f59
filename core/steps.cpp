/*
 * Drives a procedure as a loop over step numbers: the Flow from a step, or from the policy after a
 * Failure, picks the next.
 */
#include "core/steps.h"

namespace Steps {

void run(int first, int last, const Step &step, const Policy &onFailure)
{
    int n = first;
    while (n >= first && n <= last) {
        Flow flow;
        try {
            flow = step(n);
        } catch (const Failure &failure) {
            // A throw from the policy leaves the loop, as nothing here catches it.
            flow = onFailure(n, failure);
        }
        switch (flow.kind) {
        case Flow::Kind::Next:
            ++n;
            break;
        case Flow::Kind::Retry:
            break;
        case Flow::Kind::Stop:
            return;
        case Flow::Kind::GoTo:
            n = flow.target;
            break;
        }
    }
}

} // namespace Steps
