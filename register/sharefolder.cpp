/*
 * Works on the entries of one folder through an open descriptor, naming a single component
 * relative to it instead of walking a whole path again. A Folder comes from at() or, one level
 * down, from inside(); a failed call shows in the result, not as an exception. File contents pass
 * through open(), which create() and read() also use, and whoever gets a descriptor from it has to
 * close it or hand it to writeAndClose(). The free functions at the end start from a whole path
 * and examine the register file and its journal.
 */
#include "register/sharefolder.h"

#include "core/logging.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace Share {
namespace {
QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

// A name inside the folder: one component, never "." or "..".
bool isPlainName(const QString &name)
{
    // The handle confines a call only while the name is one component: ".." or "a/b" would lead
    // openat() out of this folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

void refused(const QString &path, const char *why)
{
    qCWarning(lcRegister).noquote()
        << QStringLiteral("«%1» %2: non viene usato").arg(path, QLatin1String(why));
}
} // namespace

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so that its destructor does not close the descriptor this object now
// owns.
Folder::Folder(Folder &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    // Moved onto itself, the object would close its descriptor and keep the dead number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Folder Folder::at(const QString &path)
{
    // Without O_NOFOLLOW, unlike inside(): the settings may name the folder through a link.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? Folder() : Folder(fd, path);
}

Folder Folder::inside(const QString &name, bool make) const
{
    if (m_fd < 0 || !isPlainName(name))
        return {};
    const QByteArray n = encoded(name);
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(m_fd, n.constData(), flags);
    // The result of mkdirat() is not looked at, because the second openat() decides, and with the
    // same flags: a link put there in between is still refused.
    if (fd < 0 && errno == ENOENT && make) {
        // Another computer may make it meanwhile; either one does.
        ::mkdirat(m_fd, n.constData(), 0777);
        fd = ::openat(m_fd, n.constData(), flags);
    }
    if (fd < 0) {
        if (errno == ELOOP)
            refused(pathOf(name), "è un collegamento");
        else if (errno == ENOTDIR)
            refused(pathOf(name), "non è una cartella");
        return {};
    }
    return Folder(fd, pathOf(name));
}

QString Folder::pathOf(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

int Folder::open(const QString &name, int flags, struct stat *st) const
{
    if (m_fd < 0 || !isPlainName(name))
        return -1;
    // Not blocking: a pipe left here must not hang the computer opening it.
    const int fd = ::openat(m_fd, encoded(name).constData(),
                            flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Logging may change errno, so it is kept and put back for the caller.
        const int error = errno;
        // ENXIO comes, for instance, from a pipe opened for writing with no reader, EISDIR from a
        // folder opened for writing. Opened just for reading, both succeed and are caught by
        // S_ISREG below.
        if (error == ELOOP)
            refused(pathOf(name), "è un collegamento");
        else if (error == ENXIO || error == EISDIR)
            refused(pathOf(name), "non è un file");
        errno = error;
        return -1;
    }
    // The status is asked of the descriptor, not of the name, so what is checked is what will be
    // used even if the name changes meanwhile. O_TRUNC does not belong in `flags`: openat() would
    // empty the file before its link count is seen.
    struct stat own = {};
    struct stat &s = st ? *st : own;
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    const char *why = nullptr;
    if (::fstat(fd, &s) != 0)
        why = "non si può esaminare";
    else if (!S_ISREG(s.st_mode))
        why = "non è un file";
    else if (writing && s.st_nlink != 1)
        why = "ha anche un altro nome (un collegamento fisso)"; // the register, say
    if (why) {
        refused(pathOf(name), why);
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

int Folder::create(const QString &name) const
{
    // O_EXCL lets one maker win: of two computers creating the same name, the second gets -1. A
    // link already there counts as existing too.
    return open(name, O_WRONLY | O_CREAT | O_EXCL);
}

std::optional<struct stat> Folder::status(const QString &name) const
{
    struct stat st = {};
    if (m_fd < 0 || !isPlainName(name) ||
        ::fstatat(m_fd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return st;
}

bool Folder::rename(const QString &from, const QString &to) const
{
    // An existing plain file `to` is replaced in one step; a link is renamed itself, not followed.
    return m_fd >= 0 && isPlainName(from) && isPlainName(to) &&
           ::renameat(m_fd, encoded(from).constData(), m_fd, encoded(to).constData()) == 0;
}

bool Folder::remove(const QString &name) const
{
    return m_fd >= 0 && isPlainName(name) && ::unlinkat(m_fd, encoded(name).constData(), 0) == 0;
}

QStringList Folder::names() const
{
    QStringList all;
    if (m_fd < 0)
        return all;
    // A handle of its own, so that the listing starts at the beginning.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return all;
    // From here the DIR owns the descriptor and closedir() closes it; it is closed by hand only
    // when fdopendir() fails.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return all;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isPlainName(name))
            all << name;
    }
    ::closedir(dir);
    return all;
}

QByteArray Folder::read(const QString &name, qint64 largest) const
{
    struct stat st = {};
    const int fd = open(name, O_RDONLY, &st);
    if (fd < 0)
        return {};
    QByteArray data;
    // The size is compared before any memory is taken. A file too large, an empty one and one that
    // cannot be opened all give an empty result.
    if (st.st_size <= largest) {
        data.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        // A file that shrank after its status was taken ends the loop early; the unfilled tail is
        // cut off.
        data.truncate(done);
    }
    ::close(fd);
    return data;
}

bool Folder::writeAndClose(int fd, const QByteArray &data)
{
    // A failed create() may be passed straight in.
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        // open() sets O_NONBLOCK, so EAGAIN is possible and means to try again.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // close() also makes the data visible to the next computer opening the
    // file (close-to-open).
    const bool closed = ::close(fd) == 0;
    return done == data.size() && closed;
}

QString registerFileProblem(const QString &file)
{
    struct stat st = {};
    if (::lstat(encoded(file).constData(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("Impossibile aprire il file «%1»: è un collegamento simbolico, e il "
                              "registro non si apre attraverso un collegamento.")
            .arg(file);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("Impossibile aprire il file «%1»: non è un file.").arg(file);
    return {};
}

void removeJournalLink(const QString &file)
{
    const Folder folder = Folder::at(folderOfFile(file));
    const QString journal = nameOfFile(file) + QStringLiteral("-journal");
    // For "registro.db" this looks at "registro.db-journal". A plain journal stays, since SQLite
    // may need it to roll back an interrupted transaction.
    const std::optional<struct stat> st = folder.status(journal);
    if (st && S_ISLNK(st->st_mode) && folder.remove(journal))
        qCWarning(lcRegister).noquote()
            << QStringLiteral("«%1» era un collegamento: tolto").arg(folder.pathOf(journal));
}

QString folderOfFile(const QString &file)
{
    return QFileInfo(file).absolutePath();
}

QString nameOfFile(const QString &file)
{
    return QFileInfo(file).fileName();
}

} // namespace Share
