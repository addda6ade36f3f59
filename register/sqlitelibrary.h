#pragma once

namespace Registro {

// Loads libsqlite3 before Qt's SQLite driver asks for it, with its own symbols
// searched first. Debian links it with BIND_NOW: every one of its ~1300 symbol
// references is resolved when it loads, and resolved through the whole
// program's libraries first that costs 3.5 M instructions of the start-up.
// Once loaded, the driver's dependency on it is met by this same library.
void loadSqliteLibrary();

} // namespace Registro
