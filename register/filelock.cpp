#include "register/filelock.h"

#include "core/logging.h"
#include "register/sharefolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {
// The signal that ends a wait at its deadline: fcntl then fails with EINTR.
int wakeSignal()
{
    static const int signal = [] {
        const int s = SIGRTMIN + 4;
        struct sigaction action = {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the wait must end
        sigaction(s, &action, nullptr);
        return s;
    }();
    return signal;
}

struct flock wholeFile(FileLock::Mode mode)
{
    struct flock lock = {};
    lock.l_type = mode == FileLock::Mode::Write ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    return lock; // l_start = l_len = 0: the whole file; l_pid 0, as OFD locks want
}

bool isBusy(int error)
{
    return error == EAGAIN || error == EACCES;
}

// F_OFD_SETLKW until the lock is taken or the deadline has passed. A timer
// of this thread interrupts the wait with a signal at the deadline, and again
// every few milliseconds after it in case a signal came just before fcntl
// started. No helper thread: waking one would delay the hand-on.
int waitFor(int fd, FileLock::Mode mode, std::chrono::milliseconds timeout)
{
    const int signal = wakeSignal();
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigset_t before;
    pthread_sigmask(SIG_UNBLOCK, &only, &before);

    struct sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = gettid(); // sigev_notify_thread_id, unnamed in glibc 2.36
    timer_t timer;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return ENOLCK; // cannot bound the wait: wait as before
    }
    const auto ms = std::max<qint64>(1, timeout.count());
    struct itimerspec when = {};
    when.it_value.tv_sec = time_t(ms / 1000);
    when.it_value.tv_nsec = long(ms % 1000) * 1000000;
    when.it_interval.tv_nsec = 5000000;
    timer_settime(timer, 0, &when, nullptr);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int result = 0;
    for (;;) {
        struct flock lock = wholeFile(mode);
        if (fcntl(fd, F_OFD_SETLKW, &lock) == 0)
            break;
        result = errno;
        if (result != EINTR || std::chrono::steady_clock::now() >= deadline)
            break;
        result = 0;
    }
    timer_delete(timer);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return result;
}
} // namespace

QString FileLock::lockFileOf(const QString &file)
{
    return file + QStringLiteral(".lock");
}

FileLock::Outcome FileLock::acquire(const QString &file, std::chrono::milliseconds timeout,
                                    Mode mode)
{
    const Outcome now = tryAcquire(file, mode);
    return now == Outcome::Busy ? wait(timeout) : now;
}

FileLock::Outcome FileLock::tryAcquire(const QString &file, Mode mode)
{
    release();
    // Made by the first computer, with the share's rights; a link, a file
    // with another name too (the register's own locks would meet ours) or
    // one this account may not open is no lock: wait as before.
    const Share::Folder folder = Share::Folder::at(Share::folderOfFile(file));
    const QString name = Share::nameOfFile(lockFileOf(file));
    const int fd = folder.open(name, O_RDWR | O_CREAT);
    if (fd < 0) {
        if (errno == EACCES)
            qCWarning(lcRegister).noquote()
                << QStringLiteral("«%1» non si può aprire in scrittura: la fila dei computer "
                                  "resta spenta (il file va creato con i diritti della cartella)")
                       .arg(folder.pathOf(name));
        return Outcome::Unavailable;
    }
    struct flock lock = wholeFile(mode);
    const int error = fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
    if (error != 0 && !isBusy(error)) {
        // ENOLCK, EINVAL, EOPNOTSUPP: this file system does not lock so.
        ::close(fd);
        return Outcome::Unavailable;
    }
    m_fd = fd;
    m_mode = mode;
    m_held = error == 0;
    return m_held ? Outcome::Held : Outcome::Busy;
}

FileLock::Outcome FileLock::wait(std::chrono::milliseconds timeout)
{
    if (m_held)
        return Outcome::Held;
    if (m_fd < 0)
        return Outcome::Unavailable;
    const int error = waitFor(m_fd, m_mode, timeout);
    if (error == 0) {
        m_held = true;
        return Outcome::Held;
    }
    release();
    // EINTR at the deadline; anything else means no such wait here.
    return error == EINTR || isBusy(error) ? Outcome::TimedOut : Outcome::Unavailable;
}

void FileLock::release()
{
    m_held = false;
    if (m_fd < 0)
        return;
    ::close(m_fd); // closing the only descriptor of the description lets go
    m_fd = -1;
}
