#pragma once

#include "core/failure.h"

// Failures of the register that mean "not now" rather than "never": the
// register busy beyond the wait, a server with every connection taken, a
// connection dropped, the file or the share gone away (also under an open
// connection). Trying again later, from a clean connection, may succeed; the
// result is not to be given up for them.
namespace Registro {

bool isTransient(const Failure &failure);

// As isTransient, for a step that writes: also a register that can be read
// but not written, as a file moved away under an open connection or a share
// remounted read-only leaves it; not one this account has no right to write.
bool isTransientForWriting(const Failure &failure);

// A row the register refuses for what it holds, not for the state the register
// is in: a student not in the class, a test it does not take, a score, a date
// or a text it will not have. Offering it again changes nothing. (The key's
// refusal is told apart by isKeyRefusal: that row is stored already.)
bool isRefusedForGood(const Failure &failure);

} // namespace Registro
