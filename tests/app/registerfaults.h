#pragma once

#include "register/errors.h"
#include "register/registro.h"
#include "register/server.h"
#include "tests/register/lockholder.h"
#include "tests/register/pgserver.h"
#include "tests/register/registerfixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <list>
#include <memory>

// A register of the classroom on the file or on a server of few connections,
// and the faults another computer can put in its way, made for real.
namespace RegisterFaults {

enum class Fault {
    ExclusiveLock,   // a second process writing
    ReservedLock,    // a second process about to write
    ReadTransaction, // a second process reading for long
    FileMoved,       // the file gone between the open and the insert
    ConnectionLimit, // every connection the server allows taken
    TableLocked,     // another session holding a table
};

// The server of this test executable: so few connections that a test can
// take them all.
inline std::unique_ptr<PgServer> &smallServer()
{
    static std::unique_ptr<PgServer> server;
    return server;
}
inline void startSmallServer()
{
    smallServer() = std::make_unique<PgServer>(PgServer::Options{8});
    QVERIFY2(smallServer()->start(), qPrintable(smallServer()->error()));
}

// The primary register with the demo class, on the file or on the server.
class Classroom
{
public:
    explicit Classroom(bool server) : m_server(server)
    {
        if (!server) {
            RegisterFixture::make(fx.primaryFile());
            return;
        }
        m_database = smallServer()->createRegister();
        QVERIFY(Registro::setServerUri(smallServer()->classroomUri(m_database)));
    }
    bool server() const { return m_server; }
    QString adminUri() const { return smallServer()->adminUri(m_database); }
    QString primaryFile() const { return fx.primaryFile(); }
    QVariantList column(const QString &query) const
    {
        return m_server ? smallServer()->column(m_database, query)
                        : RegisterFixture::column(fx.primaryFile(), query);
    }
    void exec(const QStringList &statements) const
    {
        if (m_server)
            QCOMPARE(smallServer()->exec(m_database, statements), QString());
        else
            RegisterFixture::exec(fx.primaryFile(), statements);
    }

    RegisterFixture fx;

private:
    bool m_server;
    QString m_database;
};

// A fault in the register's way until release().
class Obstacle
{
public:
    // `file` is the register file, `adminUri` the server's register as the
    // teachers' side reaches it; `table` the one a session locks.
    Obstacle(const QString &file, const QString &adminUri, Fault fault,
             const QString &table = QStringLiteral("Valutazioni"))
        : m_file(file)
    {
        switch (fault) {
        case Fault::ExclusiveLock:
        case Fault::ReservedLock:
        case Fault::ReadTransaction:
            m_holder = std::make_unique<LockHolder>(
                m_file, fault == Fault::ExclusiveLock  ? LockHolder::Kind::Exclusive
                        : fault == Fault::ReservedLock ? LockHolder::Kind::Reserved
                                                       : LockHolder::Kind::Read);
            QVERIFY(m_holder->held());
            break;
        case Fault::FileMoved:
            // The holder keeps the insert waiting, then moves the file away.
            m_away = m_file + QStringLiteral(".away");
            m_holder = std::make_unique<LockHolder>(m_file, LockHolder::Kind::Reserved, m_away);
            QVERIFY(m_holder->held());
            m_holder->releaseIn(500);
            break;
        case Fault::ConnectionLimit:
            takeEveryConnection();
            break;
        case Fault::TableLocked: {
            const Registro::ServerAddress a = Registro::parseServerUri(adminUri);
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), SessionName);
            db.setHostName(a.host);
            db.setPort(a.port);
            db.setDatabaseName(a.database);
            db.setUserName(a.user);
            QVERIFY2(db.open() && db.transaction(), qPrintable(db.lastError().text()));
            QSqlQuery lock(db);
            QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table)),
                     qPrintable(lock.lastError().text()));
            m_session = true;
            break;
        }
        }
    }
    Obstacle(const Classroom &room, Fault fault)
        : Obstacle(room.primaryFile(), room.server() ? room.adminUri() : QString(), fault)
    {
    }
    void release()
    {
        if (m_holder && m_away.isEmpty())
            QVERIFY(m_holder->release());
        m_holder.reset();
        if (!m_away.isEmpty())
            QVERIFY(QFile::rename(m_away, m_file));
        m_away.clear();
        m_taken.clear();
        if (m_session) {
            {
                QSqlDatabase db = QSqlDatabase::database(SessionName);
                db.rollback();
                db.close();
            }
            QSqlDatabase::removeDatabase(SessionName);
            m_session = false;
        }
    }
    ~Obstacle() { release(); }

private:
    void takeEveryConnection()
    {
        const auto wait = Registro::busyTimeout();
        Registro::setBusyTimeout(std::chrono::milliseconds(200));
        try {
            for (int i = 0; i < 20; ++i) {
                m_taken.emplace_back();
                m_taken.back().open(RegisterFixture::primary());
            }
        } catch (const Failure &f) {
            m_taken.pop_back();
            if (f.code() != Registro::RegistroOccupato)
                qWarning("%s", qPrintable(f.description()));
        }
        Registro::setBusyTimeout(wait);
        QVERIFY(!m_taken.empty() && m_taken.size() < 20);
    }

    QString m_file, m_away;
    std::unique_ptr<LockHolder> m_holder;
    std::list<Registro::Connection> m_taken;
    bool m_session = false;
    static inline const QString SessionName = QStringLiteral("another-session");
};

} // namespace RegisterFaults
