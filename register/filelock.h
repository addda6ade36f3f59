#pragma once

#include <QString>

#include <chrono>

// The register file's writers in a line: a lock on a file beside the register
// ("<register>.lock"), taken with a blocking wait, so that a computer waiting
// to write is woken the moment the one before lets go, instead of polling for
// SQLite's own lock and missing that moment. SQLite's locking stays as it is:
// this only orders the computers that use it.
//
// The lock is an fcntl byte-range lock on its own open file (F_OFD_SETLKW):
// the system lets go of it when its process ends, however it ends. On a
// network share it works where SQLite's own locks do: NFS passes byte-range
// locks to the server (NLM for version 3, the protocol's own for version 4,
// whose client retries a refused lock itself unless the server calls back),
// CIFS/SMB sends them as the share's byte-range locks. A share mounted with
// "nolock" (NFS) or "nobrl" (CIFS) keeps locks on the one computer, which
// makes the wait useless and SQLite unsafe alike.
class FileLock
{
public:
    enum class Outcome {
        Held,       // this computer writes next
        Busy,       // another holds it now (tryAcquire only): wait() for it
        TimedOut,   // another held it the whole wait
        Unavailable // no lock file or no such lock here: wait as before
    };

    // Writers one at a time; readers together, but not while one writes.
    enum class Mode { Write, Read };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits at most `timeout` for the lock of the register `file`.
    Outcome acquire(const QString &file, std::chrono::milliseconds timeout,
                    Mode mode = Mode::Write);
    // The lock if it is free now; after Busy, wait() waits for it, so that a
    // computer can tell the one holding it what it wants in between.
    Outcome tryAcquire(const QString &file, Mode mode = Mode::Write);
    Outcome wait(std::chrono::milliseconds timeout);
    void release();
    bool isHeld() const { return m_held; }

    static QString lockFileOf(const QString &file);

private:
    int m_fd = -1; // open from Busy or Held until release
    Mode m_mode = Mode::Write;
    bool m_held = false;
};
