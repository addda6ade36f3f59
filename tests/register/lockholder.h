#pragma once

#include <QProcess>
#include <QString>

// A second process holding a lock on a register file (lockholder.cpp).
class LockHolder
{
public:
    enum class Kind { Exclusive, Reserved, Read };

    // Starts the holder and waits until it holds the lock; with `moveTo` it
    // moves the file there when it lets go.
    LockHolder(const QString &file, Kind kind, const QString &moveTo = {})
    {
        const char *mode = kind == Kind::Exclusive  ? "exclusive"
                           : kind == Kind::Reserved ? "reserved"
                                                    : "read";
        QStringList args{file, QString::fromLatin1(mode)};
        if (!moveTo.isEmpty())
            args << moveTo;
        m_process.start(QStringLiteral(VUVA_LOCKHOLDER), args);
        m_held = m_process.waitForReadyRead(10000) &&
                 m_process.readLine().trimmed() == QByteArrayLiteral("held");
    }
    ~LockHolder()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }
    // Lets go of the lock (after moving the file, if asked); true once done.
    bool release()
    {
        if (!m_held)
            return true;
        m_process.write("go\n");
        m_held = !(m_process.waitForReadyRead(10000) &&
                   m_process.readLine().trimmed() == QByteArrayLiteral("released"));
        return !m_held;
    }
    // Lets go `ms` milliseconds from now, while the caller goes on.
    void releaseIn(int ms)
    {
        m_process.write(QByteArrayLiteral("go ") + QByteArray::number(ms) + '\n');
        m_process.waitForBytesWritten();
    }

private:
    QProcess m_process;
    bool m_held = false;
};
