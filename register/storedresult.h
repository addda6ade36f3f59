#pragma once

#include "register/pendingqueue.h"

namespace Registro {
class Connection;
}

namespace Pending {

// Whether the register holds this very result, all six values, as an insert
// whose reply was lost may have left it. On a server only a row that this
// computer's login stored in the last hour counts (server.sql), so that the
// question tells a student nothing of a classmate's. A Failure when the
// register cannot be asked.
bool isStored(Registro::Connection &connection, const Result &result);

} // namespace Pending
