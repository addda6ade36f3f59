#pragma once

#include "core/failure.h"

#include <QString>

// The register's failure codes. The program tells only the general error apart;
// every other code is treated alike, but each case has its own so that a
// teacher reading a message can tell what went wrong.
namespace Registro {

// The file cannot be opened (missing, no access, not a database, share not
// reachable), or a row was refused by the unique key.
inline constexpr quint32 ErroreGenerale = 0x80004005;

inline constexpr quint32 TabellaMancante = 0x80040E37;       // no such table or query
inline constexpr quint32 ColonnaMancante = 0x800A0CC1;       // no such column
inline constexpr quint32 ComandoRifiutato = 0x80040E14;      // a statement the engine refuses
inline constexpr quint32 ValoreNonConvertibile = 0x80040E07; // a value of the wrong kind
inline constexpr quint32 ValoreRifiutato = 0x80040E2F;       // a constraint other than the key
inline constexpr quint32 SolaLettura = 0x80040E09;           // readable but not writable
inline constexpr quint32 RegistroOccupato = 0x80040E31;      // still locked after the wait
inline constexpr quint32 NessunaRigaCorrente = 0x800A0BCD;   // read past the end of a row set
inline constexpr quint32 ConnessioneAperta = 0x800A0E79;     // opening an open connection
inline constexpr quint32 ConnessioneChiusa = 0x800A0E78;     // using a closed connection
inline constexpr quint32 ErroreMotore = 0x80040E21;          // anything else the engine reports

// A row refused by the unique key. It shares the general error with a register
// that cannot be opened, and only this cause means the result is already stored.
bool isKeyRefusal(const Failure &failure);

// A file register this account may read but not change (its rights, or its
// folder's): not a passing state, so the result is kept at once.
bool isWithoutWriteRight(const Failure &failure);

// This computer lacks Qt's SQL driver for the register (`package` brings it):
// the general error, as any register that cannot be opened, told apart by its cause.
Failure missingDriver(const QString &register_, const QString &driver, const QString &package);
bool isMissingDriver(const Failure &failure);

// The call of the layer that failed.
enum class Call {
    Open,    // opening the file and setting the connection up
    Prepare, // compiling a statement
    Step,    // running it or fetching its rows
};

// The failure for SQLite's extended result code `sqliteCode` returned by
// `call`. `message` is SQLite's own text; `file` is the register's path, named
// in the description where it helps.
Failure failureFor(Call call, int sqliteCode, const QString &message, const QString &file = {});

// The failure for a PostgreSQL register. `sqlState` is the server's SQLSTATE
// (empty when the client reports the failure itself: a connection that could
// not be made or was lost); `message` the server's or libpq's text; `uri` the
// server's address, never with a password. At open every failure is the
// general error, as a file that cannot be opened is; afterwards a lost
// connection (class 08, 57P01 to 57P03, or no SQLSTATE at all) is not: the
// register was reached, and the step that lost it reports it.
Failure failureForServer(Call call, const QString &sqlState, const QString &message,
                         const QString &uri);

// Whether a server's refusal to connect only means "not now": too many
// computers connected (to the server, or as the classroom login), or the
// server still starting up. Such an open is tried again for as long as a busy
// file would be waited for.
bool isServerBusyAtOpen(const QString &message);

} // namespace Registro
