#pragma once

#include "core/failure.h"

// Failures of the register that mean "not now" rather than "never": the
// register busy beyond the wait, a server with every connection taken, a
// connection dropped, the file or the share gone away, the file made
// read-only (moved or remounted under the program). Trying again later, from
// a clean connection, may succeed; the result is not to be given up for them.
namespace Registro {

bool isTransient(const Failure &failure);

} // namespace Registro
