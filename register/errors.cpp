/*
 * Turns what SQLite or PostgreSQL reports into the program's own failures, each a code with an
 * Italian sentence and, for a few, a cause. One path starts from SQLite's numeric result code, the
 * other from the server's SQLSTATE, and both sort by the call that failed before they look at
 * details. Within each path the order of tests matters, since exact codes must be matched before
 * the wider class that contains them. Causes exist where the code alone is ambiguous, and the
 * predicates compare both.
 */
#include "register/errors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Registro {
namespace {
// SQLite's primary result codes that matter here.
enum : int {
    SqliteError = 1,
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadonly = 8,
    SqliteIoerr = 10,
    SqliteCorrupt = 11,
    SqliteCantopen = 14,
    SqliteConstraint = 19,
    SqliteMismatch = 20,
    SqliteAuth = 23,
    SqliteRange = 25,
    SqliteNotadb = 26,
    // This and the next are extended codes, with the primary one in the low byte: 1555 is 6 * 256
    // + 19 and 2067 is 8 * 256 + 19, both SqliteConstraint.
    SqliteConstraintPrimarykey = 1555,
    SqliteConstraintUnique = 2067,
};

// These causes are never part of the message; the predicates below compare them, so the makers and
// the predicates must use the same constants.
const QString KeyRefusedCause = QStringLiteral("unique-key");
const QString MissingDriverCause = QStringLiteral("missing-driver");
const QString NoWriteRightCause = QStringLiteral("no-write-right");

QString quoted(const QString &file)
{
    return QStringLiteral("«%1»").arg(file);
}

Failure cannotOpen(int primary, const QString &file)
{
    // A file that was read but has the wrong content is named first, since looking for it on disk
    // would say nothing more.
    if (primary == SqliteNotadb || primary == SqliteCorrupt)
        return {
            ErroreGenerale,
            QStringLiteral("Il file %1 non è un database del registro valido.").arg(quoted(file))};
    if (primary == SqliteIoerr)
        return {ErroreGenerale, QStringLiteral("Errore di lettura del file %1: il percorso di rete "
                                               "potrebbe non essere disponibile.")
                                    .arg(quoted(file))};
    // Checked only now, because SQLite's code for a file it cannot open does not tell a missing
    // one from a forbidden one. An empty path skips the check and gets the general text.
    if (!file.isEmpty() && !QFileInfo::exists(file))
        return {ErroreGenerale,
                QStringLiteral("Impossibile trovare il file %1.").arg(quoted(file))};
    return {ErroreGenerale, QStringLiteral("Impossibile aprire il file %1: accesso negato o "
                                           "percorso di rete non disponibile.")
                                .arg(quoted(file))};
}

// Whether this account lacks the right to change the file or to make files
// beside it (SQLite's journal). A share mounted read-only is not that: it
// may come back writable.
bool lacksWriteRight(const QString &file)
{
    // AT_EACCESS asks for the effective user, the one that opening a file goes by. Only EACCES and
    // EPERM count as denied; a read-only mount fails with EROFS and so gives false.
    const auto denied = [](const QString &path, int mode) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) != 0 &&
               (errno == EACCES || errno == EPERM);
    };
    // Making a journal needs both write and search permission on the folder, hence W_OK | X_OK
    // there.
    return !file.isEmpty() &&
           (denied(file, W_OK) || denied(QFileInfo(file).absolutePath(), W_OK | X_OK));
}

Failure busy(const QString &file)
{
    return {RegistroOccupato, QStringLiteral("Il registro %1 è occupato da un altro computer; "
                                             "riprova fra qualche istante.")
                                  .arg(quoted(file))};
}
// Used for SQLite and for the server alike, so that isKeyRefusal recognises a duplicate from
// either.
Failure keyRefused()
{
    return {ErroreGenerale,
            QStringLiteral("La riga non è stata aggiunta: il registro ne "
                           "contiene già una con la stessa chiave."),
            KeyRefusedCause};
}

// libpq's texts span lines and indent; one line reads better in a message box.
QString oneLine(const QString &message)
{
    QString text = message.simplified();
    // The messages add their own full stop after the text, so "attendere..." loses all three of
    // its dots here.
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
} // namespace

Failure missingDriver(const QString &register_, const QString &driver, const QString &package)
{
    return {ErroreGenerale,
            QStringLiteral("Impossibile aprire il registro %1: manca il driver %2 di Qt (%3).")
                .arg(quoted(register_), driver, package),
            MissingDriverCause};
}

bool isMissingDriver(const Failure &failure)
{
    return failure.code() == ErroreGenerale && failure.cause() == MissingDriverCause;
}

// SolaLettura alone is not enough: a read-only mount or a server's refusal carries the same code
// without this cause.
bool isWithoutWriteRight(const Failure &failure)
{
    return failure.code() == SolaLettura && failure.cause() == NoWriteRightCause;
}

bool isKeyRefusal(const Failure &failure)
{
    return failure.code() == ErroreGenerale && failure.cause() == KeyRefusedCause;
}

Failure failureFor(Call call, int sqliteCode, const QString &message, const QString &file)
{
    // The low byte is the primary code: 261 (5 + 256) becomes 5, SqliteBusy.
    const int primary = sqliteCode & 0xff;
    // Comes before the test for Open, so a file locked while it is being opened is reported as
    // busy, not as one that cannot be opened.
    if (primary == SqliteBusy || primary == SqliteLocked)
        return busy(file);
    // Whatever else stops the file from being opened and read is the general error.
    if (call == Call::Open)
        return cannotOpen(primary, file);

    // Compares the whole code, because after the mask both would be 19 and end as ValoreRifiutato
    // in the switch. It therefore depends on the caller passing extended codes.
    if (sqliteCode == SqliteConstraintUnique || sqliteCode == SqliteConstraintPrimarykey)
        return keyRefused();
    switch (primary) {
    case SqliteNotadb:
    case SqliteCorrupt:
    case SqliteIoerr:
    case SqlitePerm:
    case SqliteAuth:
        // Damage or lost access found after opening reads the same as at open, with the same
        // general code.
        return cannotOpen(primary, file);
    case SqliteReadonly:
    case SqliteCantopen: // the journal beside the file cannot be made
        // Asks the file system, since SQLite's code does not say whether the account's rights or
        // something else, such as the mount, prevents the write.
        if (lacksWriteRight(file))
            return {SolaLettura,
                    QStringLiteral("Il registro %1 si può leggere ma non modificare: questo "
                                   "utente non ha il permesso di scrivere nel file o nella sua "
                                   "cartella.")
                        .arg(quoted(file)),
                    NoWriteRightCause};
        return {
            SolaLettura,
            QStringLiteral("Il registro %1 si può leggere ma non modificare.").arg(quoted(file))};
    case SqliteConstraint:
        return {ValoreRifiutato,
                QStringLiteral("Il registro ha rifiutato il valore: %1.").arg(message)};
    case SqliteMismatch:
        return {ValoreNonConvertibile,
                QStringLiteral("Un valore non è del tipo richiesto: %1.").arg(message)};
    // SQLite uses this one code for many errors in a statement, so only the start of its English
    // text tells a missing table or column from the rest.
    case SqliteError:
        if (message.startsWith(QLatin1String("no such table")))
            return {TabellaMancante,
                    QStringLiteral("Tabella o query inesistente nel registro: %1.").arg(message)};
        if (message.startsWith(QLatin1String("no such column")))
            return {ColonnaMancante,
                    QStringLiteral("Colonna inesistente nel registro: %1.").arg(message)};
        return {ComandoRifiutato,
                QStringLiteral("Il registro ha rifiutato il comando: %1.").arg(message)};
    // SQLite gives this for a bound parameter whose index is out of range, so it counts as a
    // refused statement.
    case SqliteRange:
        return {ComandoRifiutato,
                QStringLiteral("Il registro ha rifiutato il comando: %1.").arg(message)};
    // Shows the whole extended code, not the masked one, to keep the detail. The number is filled
    // in first, so a "%1" inside the message is left alone.
    default:
        return {
            ErroreMotore,
            QStringLiteral("Errore del registro (codice %1): %2.").arg(sqliteCode).arg(message)};
    }
}

Failure failureForServer(Call call, const QString &sqlState, const QString &message,
                         const QString &uri)
{
    const QString text = oneLine(message);
    // Must precede the general case for Open, which would otherwise hide that trying again may
    // help. The state is not consulted for either.
    if (call == Call::Open && isServerBusyAtOpen(message))
        return {RegistroOccupato, QStringLiteral("Il server del registro %1 non accetta altre "
                                                 "connessioni per ora; riprova fra qualche "
                                                 "istante: %2.")
                                      .arg(quoted(uri), text)};
    if (call == Call::Open)
        return {ErroreGenerale,
                QStringLiteral("Impossibile connettersi al registro sul server %1: %2.")
                    .arg(quoted(uri), text)};
    const QString state = sqlState.toUpper();
    // The first two characters of an SQLSTATE are its class: 23505 belongs to class 23.
    const QString klass = state.left(2);
    // An empty state after opening means the client itself reported the trouble, so it is taken
    // for a lost connection. The three 57P codes are listed singly because 57014, a cancelled
    // statement, is in the same class and counts as busy further down.
    if (state.isEmpty() || klass == QLatin1String("08") || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return {ConnessioneChiusa,
                QStringLiteral("La connessione con il registro sul server %1 si è interrotta: %2.")
                    .arg(quoted(uri), text)};
    // The duplicate key has to be picked out before class 23, which takes the other constraints,
    // such as 23503 for a foreign key.
    if (state == QLatin1String("23505"))
        return keyRefused();
    if (klass == QLatin1String("23"))
        return {ValoreRifiutato,
                QStringLiteral("Il registro ha rifiutato il valore: %1.").arg(text)};
    if (klass == QLatin1String("22"))
        return {ValoreNonConvertibile,
                QStringLiteral("Un valore non è del tipo richiesto: %1.").arg(text)};
    // This state, 42703 and 42501 belong to class 42, and 25006 to class 25; tested after those
    // classes, they would all become ComandoRifiutato.
    if (state == QLatin1String("42P01"))
        return {TabellaMancante,
                QStringLiteral("Tabella o query inesistente nel registro: %1.").arg(text)};
    if (state == QLatin1String("42703"))
        return {ColonnaMancante, QStringLiteral("Colonna inesistente nel registro: %1.").arg(text)};
    if (state == QLatin1String("42501") || state == QLatin1String("25006"))
        return {SolaLettura,
                QStringLiteral("Il registro sul server %1 non consente a questo computer "
                               "l'operazione: %2.")
                    .arg(quoted(uri), text)};
    if (klass == QLatin1String("42") || klass == QLatin1String("0A") ||
        klass == QLatin1String("25") || klass == QLatin1String("26") ||
        klass == QLatin1String("34"))
        return {ComandoRifiutato,
                QStringLiteral("Il registro ha rifiutato il comando: %1.").arg(text)};
    // A lock not obtained, a serialization failure, a deadlock and a cancelled statement: the same
    // statement may succeed later, so the user is asked to retry.
    if (state == QLatin1String("55P03") || state == QLatin1String("40001") ||
        state == QLatin1String("40P01") || state == QLatin1String("57014"))
        return {RegistroOccupato, QStringLiteral("Il registro sul server %1 è occupato da un altro "
                                                 "computer; riprova fra qualche istante.")
                                      .arg(quoted(uri))};
    return {ErroreMotore,
            QStringLiteral("Errore del registro (SQLSTATE %1): %2.").arg(state, text)};
}

bool isServerBusyAtOpen(const QString &message)
{
    // The server's own texts, in English and in Italian.
    static const char *const notNow[] = {
        "too many clients",
        "too many connections for role", // the classroom login's own limit
        "remaining connection slots",
        "is starting up",
        "not yet accepting connections",
        "troppi client",
        "troppe connessioni per il ruolo",
        "si sta avviando",
        "non accetta ancora connessioni",
    };
    // Looks for a fragment anywhere in the text, whatever its case, so prefixes and numbers around
    // it do not matter. A server that answers in a language not listed matches nothing, and the
    // open gets the general error.
    for (const char *text : notNow)
        if (message.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace Registro
