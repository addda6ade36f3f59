#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

// A folder of the school's share, held by an open handle, and the files in
// it, never reached through a link. Every student can write to the share, so
// any name there may be a symbolic link, a hard link to the register, a pipe
// or a folder by the time a program opens it; what is made, written, renamed
// or removed here stays in this folder and in plain files of its own.
//
// Files are made with 0666 and folders with 0777, less the umask: a share
// for a group (umask 002, a setgid folder) gets group-writable files of the
// folder's group. Nothing is ever chmod-ed.
namespace Share {

class Folder
{
public:
    Folder() = default;
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // The folder `path` itself, as the settings name it (the register's own).
    static Folder at(const QString &path);
    // The folder `name` inside this one, refused when it is a link or not a
    // folder; with `make`, made first when it is missing.
    Folder inside(const QString &name, bool make) const;

    bool isOpen() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }
    QString pathOf(const QString &name) const;

    // The plain file `name`, opened with `flags` (O_RDONLY, O_WRONLY or
    // O_RDWR, maybe O_CREAT): -1 when it is missing, cannot be opened, or is
    // a link, not a plain file, or (written to) one with another name too;
    // all but a missing file is logged. `st` gets its status.
    int open(const QString &name, int flags, struct stat *st = nullptr) const;
    // Makes the plain file `name`, which must not exist; -1 when it cannot.
    int create(const QString &name) const;
    // `name`'s own status, a link not followed; none when it is missing.
    std::optional<struct stat> status(const QString &name) const;
    bool rename(const QString &from, const QString &to) const;
    bool remove(const QString &name) const;
    QStringList names() const;

    // The whole of the plain file `name` when it is at most `largest` bytes;
    // empty otherwise.
    QByteArray read(const QString &name, qint64 largest) const;
    // Writes `data` to the descriptor and closes it; whether all of it went
    // (close reports a share's failed write).
    static bool writeAndClose(int fd, const QByteArray &data);

private:
    Folder(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    QString m_path;
};

// Why `file` cannot be opened as the register: its name is a link, or it is
// not a plain file. Empty when it can, or when it is missing (the database
// says so in its own words).
QString registerFileProblem(const QString &file);

// A link where SQLite's journal of `file` should be is removed (logged):
// SQLite never opens a journal through a link, and would take the register
// for unreadable while one is there.
void removeJournalLink(const QString &file);

// The register's folder and its name in it.
QString folderOfFile(const QString &file);
QString nameOfFile(const QString &file);

} // namespace Share
