#include "register/errors.h"
#include "register/filelock.h"
#include "register/handin.h"
#include "register/pendingqueue.h"
#include "register/registro.h"
#include "register/transient.h"
#include "tests/register/registerfixture.h"
#include "tests/support/coretestmain.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
const int Test = 312;

QString source(const QString &file)
{
    return Registro::provider() + QStringLiteral("Data Source=") + file;
}

// A computer storing one result, as the storage step does; it prints what the
// student would be told of.
VUVA_CHILD(store)
{
    try {
        Registro::Connection cn;
        cn.open(source(qEnvironmentVariable("REGISTER")));
        Pending::Result r;
        r.student = qEnvironmentVariableIntValue("ID");
        r.test = Test;
        r.date = QDate::currentDate();
        r.score = 57;
        r.computer = QStringLiteral("7");
        r.answers = QStringLiteral("§4§");
        Pending::insert(cn, r);
        std::printf("OK\n");
    } catch (const Failure &f) {
        std::printf("%s %x %d %s\n", Registro::isKeyRefusal(f) ? "REFUSED" : "FAILED", f.code(),
                    int(Registro::isTransientForWriting(f)), qPrintable(f.description()));
    }
    return 0;
}

struct Account
{
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;
};

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Every file under `root`, links not followed: its kind, owner, mode and
// contents.
QStringList snapshot(const QString &root)
{
    QStringList all;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st = {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(path)
                           .arg(st.st_mode, 0, 8)
                           .arg(st.st_uid)
                           .arg(st.st_mtim.tv_sec);
        if (S_ISREG(st.st_mode)) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                line +=
                    QLatin1Char(' ') +
                    QString::fromLatin1(
                        QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        all << line;
    }
    all.sort();
    return all;
}

void age(const QString &path)
{
    const struct timespec old[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, AT_SYMLINK_NOFOLLOW),
             0);
}

struct stat statusOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray newId(char c, int n)
{
    return QByteArray(30, c) + QByteArray::number(10 + n);
}

QByteArray request(const QByteArray &id, int student)
{
    return "{\"consegna\":1,\"id\":\"" + id + "\",\"valori\":[" + QByteArray::number(student) +
           ",312,\"" + QDate::currentDate().toString(Qt::ISODate).toLatin1() +
           "\",40,\"3\",\"x\"]}";
}
} // namespace

// The share as a hostile student leaves it, with two real accounts of one
// group storing on it: links where the program's files should be, a lock
// file of another account, forged outcomes, a sticky folder. No result is
// lost, nothing outside the share is written or removed, the register stays
// whole, and what is made takes the share's rights.
class TestHostileShare : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(::geteuid() == 0, "the accounts of this test are made as root");
        const QString tag = QString::number(::getpid());
        m_group = QStringLiteral("vuvaclasse") + tag;
        QVERIFY2(run(QStringLiteral("groupadd"), {m_group}), "groupadd");
        for (const char *who : {"a", "b"}) {
            const QString name = QStringLiteral("vuva%1%2").arg(QLatin1String(who), tag);
            QVERIFY2(run(QStringLiteral("useradd"),
                         {QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-g"), m_group,
                          QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"), name}),
                     "useradd");
            const passwd *pw = ::getpwnam(QFile::encodeName(name).constData());
            QVERIFY(pw);
            m_accounts.push_back({name, pw->pw_uid, pw->pw_gid});
        }
        QVERIFY(m_dir.isValid());
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        // This process holds the line as a computer of the class would, and
        // may be the first to make the lock file: under the class's umask.
        ::umask(002);
    }

    void cleanupTestCase()
    {
        for (const Account &a : m_accounts)
            run(QStringLiteral("userdel"), {a.name});
        if (!m_group.isEmpty())
            run(QStringLiteral("groupdel"), {m_group});
    }

    // The share: a setgid folder of the class's group, the register made in
    // it by a student's account under the group's umask; beside it, outside
    // the share, a queue of kept results and a file of the other account.
    void init()
    {
        const QString n = QString::number(++m_count);
        m_share = m_dir.filePath(QStringLiteral("share") + n);
        m_outside = m_dir.filePath(QStringLiteral("outside") + n);
        QVERIFY(QDir().mkpath(m_share));
        QCOMPARE(::chown(QFile::encodeName(m_share).constData(), 0, a().gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_share).constData(), 02775), 0);
        m_file = m_share + QStringLiteral("/Registro.mdb");

        const auto made = as(a(), QStringLiteral(REGISTRO_EXE),
                             {QStringLiteral("create"), m_file, QStringLiteral("--demo")});
        QCOMPARE(made.first, 0);
        const struct stat reg = statusOf(m_file);
        QCOMPARE(reg.st_mode & 07777, mode_t(0664));
        QCOMPARE(reg.st_gid, a().gid);
        QCOMPARE(reg.st_uid, a().uid);

        // The other account's own: its queue of kept results, with old
        // files of the hand-in folder's names beside it, a file of notes and
        // an empty one.
        const QString own = m_outside + QStringLiteral("/b");
        m_queue = own + QStringLiteral("/queue");
        Pending::Queue(m_queue).add({9001, Test, QDate::currentDate(), 80, QStringLiteral("2"),
                                     QStringLiteral("§1§"), QStringLiteral("Rossi Giulia")},
                                    {});
        for (const char *name :
             {"0123456789abcdef0123456789abcdef.done", "0123456789abcdef0123456789abcdef.part"})
            QVERIFY(writeFile(m_queue + QLatin1Char('/') + QLatin1String(name), "x"));
        m_private = own + QStringLiteral("/notes.txt");
        QVERIFY(writeFile(m_private, "appunti di b\n"));
        m_empty = own + QStringLiteral("/empty");
        QVERIFY(writeFile(m_empty, {}));
        QDirIterator it(own, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        for (QString path = own; !path.isEmpty(); path = it.hasNext() ? it.next() : QString()) {
            QCOMPARE(::chown(QFile::encodeName(path).constData(), b().uid, b().gid), 0);
            QCOMPARE(
                ::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0700 : 0600),
                0);
            age(path);
        }
        m_before = snapshot(m_outside);
    }

    void linksPlanted_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("folderIsLink");
        QTest::newRow("to the register") << QStringLiteral("register") << false;
        QTest::newRow("to the other account's file") << QStringLiteral("private") << false;
        QTest::newRow("to the other account's empty file") << QStringLiteral("empty") << false;
        QTest::newRow("the folder, to the other's queue") << QStringLiteral("queue") << true;
        QTest::newRow("the folder, to the share") << QStringLiteral("share") << true;
    }
    // Links planted by one account for outcomes, requests and the folder,
    // while both accounts store, the one the links aim at leading, then
    // root delivering a kept result with `registro deliver`.
    void linksPlanted()
    {
        QFETCH(QString, target);
        QFETCH(bool, folderIsLink);
        const QString aim = target == QLatin1String("register")  ? m_file
                            : target == QLatin1String("private") ? m_private
                            : target == QLatin1String("empty")   ? m_empty
                            : target == QLatin1String("queue")   ? m_queue
                                                                 : m_share;
        const QString folder = HandIn::Folder::folderOf(m_file);
        QList<int> expected;
        int planted = 0;
        // A well-formed request of `a` whose outcome file is a link (or,
        // once, another name of the register).
        const auto plantRequests = [&] {
            if (folderIsLink)
                return;
            const QByteArray id = newId('a', ++planted);
            const int student = 5000 + planted;
            writeAs(a(), folder + QLatin1Char('/') + QString::fromLatin1(id) + ".req",
                    request(id, student));
            linkAs(a(), aim, folder + QLatin1Char('/') + QString::fromLatin1(id) + ".done");
            expected << student;
            // The other account's request, its outcome file swapped for a
            // link (the folder is the group's and not sticky).
            const QByteArray theirs = newId('b', ++planted);
            writeAs(b(), folder + QLatin1Char('/') + QString::fromLatin1(theirs) + ".req",
                    request(theirs, 5000 + planted));
            linkAs(a(), aim, folder + QLatin1Char('/') + QString::fromLatin1(theirs) + ".done");
            expected << 5000 + planted;
            const QByteArray hard = newId('c', ++planted);
            writeAs(a(), folder + QLatin1Char('/') + QString::fromLatin1(hard) + ".req",
                    request(hard, 5000 + planted));
            QCOMPARE(::link(QFile::encodeName(m_file).constData(),
                            QFile::encodeName(folder + QLatin1Char('/') +
                                              QString::fromLatin1(hard) + ".done")
                                .constData()),
                     0);
            expected << 5000 + planted;
        };
        if (folderIsLink) {
            linkAs(a(), aim, folder);
        } else {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), a().uid, a().gid), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
            // A link where a request should be, and old ones where an
            // outcome and a half-written request should be: never followed
            // nor swept.
            for (const char *suffix : {".req", ".done", ".part"}) {
                const QString link = folder + QLatin1Char('/') +
                                     QString::fromLatin1(newId('f', ++planted)) +
                                     QLatin1String(suffix);
                linkAs(a(), aim, link);
                age(link);
            }
            plantRequests();
        }

        // A link where SQLite's journal should be, too.
        linkAs(a(), aim, m_file + QStringLiteral("-journal"));

        // The account the links aim at finds the line free and leads.
        QCOMPARE(storeAs(b(), 1000)->readAll(), QByteArray("OK\n"));
        expected << 1000;

        // Both accounts at once, waiting in the line a reader holds.
        {
            FileLock opening;
            QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
            std::vector<std::unique_ptr<QProcess>> all;
            for (int i = 0; i < 6; ++i) {
                all.push_back(storeAs(i % 2 ? b() : a(), 1001 + i, false));
                expected << 1001 + i;
            }
            if (folderIsLink)
                QThread::msleep(1500);
            else
                QTRY_COMPARE_WITH_TIMEOUT(requests(folder), 6, 20000);
            // The other account's outcome files swapped for links (the
            // folder is the group's and not sticky).
            for (const QString &name : QDir(folder).entryList({QStringLiteral("*.req")})) {
                const QString done =
                    folder + QLatin1Char('/') + name.chopped(4) + QStringLiteral(".done");
                if (folderIsLink || statusOf(done).st_uid != b().uid)
                    continue;
                QCOMPARE(::unlink(QFile::encodeName(done).constData()), 0);
                linkAs(a(), aim, done);
            }
            opening.release();
            for (auto &p : all)
                QCOMPARE(outputOf(*p), QStringLiteral("OK"));
        }

        // Root, delivering a computer's kept result, leads past more links.
        plantRequests();
        const QString kept = m_dir.filePath(QStringLiteral("kept%1").arg(m_count));
        Pending::Queue(kept).add(
            {6000, Test, QDate::currentDate(), 70, QStringLiteral("4"), QStringLiteral("§2§"), {}},
            {});
        QProcess deliver;
        deliver.start(QStringLiteral(REGISTRO_EXE), {QStringLiteral("deliver"), kept, m_file});
        QVERIFY(deliver.waitForFinished(60000));
        QCOMPARE(deliver.exitCode(), 0);
        expected << 6000;

        checkRegister(expected);
        QCOMPARE(snapshot(m_outside), m_before);
        if (folderIsLink) {
            QVERIFY(S_ISLNK(statusOf(folder).st_mode));
            const QStringList ours = {QStringLiteral("*.req"), QStringLiteral("*.done"),
                                      QStringLiteral("*.part")};
            QCOMPARE(QDir(m_share).entryList(ours, QDir::Files | QDir::System), QStringList());
        } else {
            for (const QString &name : QDir(folder).entryList(QDir::System | QDir::Files))
                if (name.startsWith(QLatin1String("ffffff"))) {
                    const QString link = folder + QLatin1Char('/') + name;
                    QVERIFY2(S_ISLNK(statusOf(link).st_mode), qPrintable(name));
                }
        }
    }

    // The first computer's lock file, made under another account's umask
    // 077: the others cannot open it, and store as before, without the line.
    void foreignLockFile()
    {
        const QString lock = FileLock::lockFileOf(m_file);
        QVERIFY(writeFile(lock, {}));
        QCOMPARE(::chown(QFile::encodeName(lock).constData(), b().uid, b().gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
        std::vector<std::unique_ptr<QProcess>> all;
        QList<int> expected;
        for (int i = 0; i < 8; ++i) {
            all.push_back(storeAs(i % 2 ? b() : a(), 1100 + i, false));
            expected << 1100 + i;
        }
        for (auto &p : all)
            QCOMPARE(outputOf(*p), QStringLiteral("OK"));
        checkRegister(expected);
        QCOMPARE(snapshot(m_outside), m_before);
    }

    // Under the group's umask in a setgid folder every file the program
    // makes is the group's and the group may write it; nothing is chmod-ed.
    void groupShareRights()
    {
        FileLock opening;
        QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
        std::vector<std::unique_ptr<QProcess>> all;
        for (int i = 0; i < 4; ++i)
            all.push_back(storeAs(i % 2 ? b() : a(), 1200 + i, false));
        const QString folder = HandIn::Folder::folderOf(m_file);
        QTRY_COMPARE_WITH_TIMEOUT(requests(folder), 4, 20000);
        const struct stat dir = statusOf(folder);
        QCOMPARE(dir.st_mode & 07777, mode_t(02775));
        QCOMPARE(dir.st_gid, a().gid);
        const QStringList made = QDir(folder).entryList(QDir::Files);
        QCOMPARE(made.size(), 8); // a request and its outcome file each
        for (const QString &name : made) {
            const struct stat st = statusOf(folder + QLatin1Char('/') + name);
            QCOMPARE(st.st_mode & 07777, mode_t(0664));
            QCOMPARE(st.st_gid, a().gid);
        }
        opening.release();
        for (auto &p : all)
            QCOMPARE(outputOf(*p), QStringLiteral("OK"));
        const struct stat lock = statusOf(FileLock::lockFileOf(m_file));
        QCOMPARE(lock.st_mode & 07777, mode_t(0664));
        QCOMPARE(lock.st_gid, a().gid);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        checkRegister({1200, 1201, 1202, 1203});
    }

    // A sticky folder: each account removes only its own files. A request
    // whose owner died is stored and answered by the other account, which
    // cannot remove it; it is never stored again.
    void stickyFolder()
    {
        const QString folder = HandIn::Folder::folderOf(m_file);
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, a().gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 03777), 0);
        {
            FileLock opening;
            QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
            auto dead = storeAs(a(), 1300, false);
            QTRY_COMPARE_WITH_TIMEOUT(requests(folder), 1, 20000);
            ::kill(pid_t(dead->processId()), SIGKILL);
            QVERIFY(dead->waitForFinished(10000));
        }
        const QString died = QDir(folder).entryList({QStringLiteral("*.req")}).value(0).chopped(4);
        QCOMPARE(storeAs(b(), 1301)->readAll(), QByteArray("OK\n"));
        // Answered in its owner's own file; the request stays, answered.
        const QByteArray told =
            readFile(folder + QLatin1Char('/') + died + QStringLiteral(".done"));
        QCOMPARE(HandIn::decodeOutcome(died, told), HandIn::Outcome::Stored);
        QVERIFY(QFileInfo::exists(folder + QLatin1Char('/') + died + QStringLiteral(".req")));

        auto again = storeAs(b(), 1302, false, {{"QT_LOGGING_RULES", "vuva.register.debug=true"}});
        QVERIFY(again->waitForFinished(60000));
        QCOMPARE(again->readAllStandardOutput(), QByteArray("OK\n"));
        QVERIFY(!again->readAllStandardError().contains("risultati in una transazione"));

        {
            FileLock opening;
            QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
            std::vector<std::unique_ptr<QProcess>> all;
            for (int i = 0; i < 4; ++i)
                all.push_back(storeAs(i % 2 ? b() : a(), 1303 + i, false));
            QTRY_COMPARE_WITH_TIMEOUT(requests(folder), 5, 20000);
            opening.release();
            for (auto &p : all)
                QCOMPARE(outputOf(*p), QStringLiteral("OK"));
        }
        QStringList left = QDir(folder).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left,
                 (QStringList{died + QStringLiteral(".done"), died + QStringLiteral(".req")}));
        checkRegister({1300, 1301, 1302, 1303, 1304, 1305, 1306});
    }

    // One account writes outcomes into the other's outcome files (the group
    // may) and takes their requests away: the owners look in the register,
    // store their rows themselves, and are shown nothing of the forger's.
    void forgedOutcomes()
    {
        FileLock opening;
        QCOMPARE(opening.acquire(m_file, 1s, FileLock::Mode::Read), FileLock::Outcome::Held);
        std::vector<std::unique_ptr<QProcess>> victims;
        for (int i = 0; i < 3; ++i)
            victims.push_back(storeAs(b(), 1400 + i, false));
        const QString folder = HandIn::Folder::folderOf(m_file);
        QTRY_COMPARE_WITH_TIMEOUT(requests(folder), 3, 20000);
        const QByteArray kinds[] = {
            "\"esito\":\"errore\",\"codice\":2147749423,\"testo\":\"RISULTATO ANNULLATO "
            "DALL'INSEGNANTE\"",
            "\"esito\":\"rifiutato\"", "\"esito\":\"memorizzato\""};
        const QStringList ids = QDir(folder).entryList({QStringLiteral("*.req")});
        for (int i = 0; i < 3; ++i) {
            const QByteArray id = ids[i].chopped(4).toLatin1();
            const QString base = folder + QLatin1Char('/') + QString::fromLatin1(id);
            const auto forged =
                as(a(), QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("printf '%s' \"$1\" > \"$2.done\" && rm \"$2.req\""),
                    QStringLiteral("sh"),
                    QString::fromLatin1("{\"consegna\":1,\"id\":\"" + id + "\"," + kinds[i] + "}"),
                    base});
            QCOMPARE(forged.first, 0);
        }
        opening.release();
        for (auto &p : victims) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->readAllStandardOutput(), QByteArray("OK\n"));
            QVERIFY(!p->readAllStandardError().contains("ANNULLATO"));
        }
        checkRegister({1400, 1401, 1402});
    }

    // What cannot be made, opened or written is said so, with a status that
    // says it.
    void cannotMakeOpenOrWrite()
    {
        const auto proc = as(b(), QStringLiteral(REGISTRO_EXE),
                             {QStringLiteral("create"), QStringLiteral("/proc/x.mdb")});
        QVERIFY(proc.first != 0);
        QVERIFY2(proc.second.contains("impossibile creare"), proc.second.constData());

        const QString closed = m_dir.filePath(QStringLiteral("closed%1").arg(m_count));
        QVERIFY(QDir().mkdir(closed));
        const auto denied = as(b(), QStringLiteral(REGISTRO_EXE),
                               {QStringLiteral("create"), closed + QStringLiteral("/x.mdb")});
        QVERIFY(denied.first != 0);
        QVERIFY2(denied.second.contains("permesso negato"), denied.second.constData());
        QVERIFY(!QFileInfo::exists(closed + QStringLiteral("/x.mdb")));

        // A register's name that is a link, to the register or to nothing
        // yet: never opened, never made through.
        const QString link = m_share + QStringLiteral("/Collegamento.mdb");
        linkAs(a(), m_file, link);
        auto linked = storeAs(b(), 1501, false, {{"REGISTER", link}});
        QVERIFY(linked->waitForFinished(60000));
        const QString refused = QString::fromUtf8(linked->readAllStandardOutput()).trimmed();
        QVERIFY2(
            refused.startsWith(QStringLiteral("FAILED %1").arg(Registro::ErroreGenerale, 0, 16)),
            qPrintable(refused));
        QVERIFY2(refused.contains(QStringLiteral("collegamento simbolico")), qPrintable(refused));
        const QString dangling = m_share + QStringLiteral("/Nuovo.mdb");
        linkAs(a(), m_outside + QStringLiteral("/nuovo.mdb"), dangling);
        const auto over =
            as(a(), QStringLiteral(REGISTRO_EXE), {QStringLiteral("create"), dangling});
        QVERIFY(over.first != 0);
        QVERIFY2(over.second.contains("esiste già"), over.second.constData());
        QCOMPARE(snapshot(m_outside), m_before);
        checkRegister({});

        // A register the other account made under umask 022, in a folder of
        // its own: readable, not writable, and said so, not as a busy one.
        const QString own = m_dir.filePath(QStringLiteral("own%1").arg(m_count));
        QVERIFY(QDir().mkdir(own));
        QCOMPARE(::chown(QFile::encodeName(own).constData(), a().uid, a().gid), 0);
        const QString file = own + QStringLiteral("/R.mdb");
        QCOMPARE(as(a(), QStringLiteral(REGISTRO_EXE),
                    {QStringLiteral("create"), file, QStringLiteral("--demo")}, 022)
                     .first,
                 0);
        QCOMPARE(statusOf(file).st_mode & 0777, mode_t(0644));
        auto reader = storeAs(b(), 1500, false, {{"REGISTER", file}});
        QVERIFY(reader->waitForFinished(60000));
        const QString told = QString::fromUtf8(reader->readAllStandardOutput()).trimmed();
        QCOMPARE(told.section(QLatin1Char(' '), 0, 2),
                 QStringLiteral("FAILED %1 0").arg(Registro::SolaLettura, 0, 16));
        QVERIFY2(told.contains(QStringLiteral("si può leggere ma non modificare")),
                 qPrintable(told));
        QCOMPARE(RegisterFixture::column(file, QStringLiteral("SELECT count(*) FROM Valutazioni")),
                 QVariantList{0});
    }

private:
    const Account &a() const { return m_accounts[0]; }
    const Account &b() const { return m_accounts[1]; }

    static void becomeIn(QProcess &p, const Account &who, mode_t mask)
    {
        const uid_t uid = who.uid;
        const gid_t gid = who.gid;
        p.setChildProcessModifier([uid, gid, mask] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(127);
            ::umask(mask);
        });
    }

    // Runs `program` as `who` under `mask`: its status and its output.
    std::pair<int, QByteArray> as(const Account &who, const QString &program,
                                  const QStringList &args, mode_t mask = 002)
    {
        QProcess p;
        becomeIn(p, who, mask);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return {-1, "(still running)"};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
    }

    void writeAs(const Account &who, const QString &path, const QByteArray &data)
    {
        QVERIFY(writeFile(path, data));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), who.uid, who.gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    }

    void linkAs(const Account &who, const QString &aim, const QString &link)
    {
        QCOMPARE(::symlink(QFile::encodeName(aim).constData(), QFile::encodeName(link).constData()),
                 0);
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), who.uid, who.gid), 0);
    }

    // A computer of `who` storing `student`; with `finish`, waited for.
    std::unique_ptr<QProcess> storeAs(const Account &who, int student, bool finish = true,
                                      const QList<std::pair<const char *, QString>> &more = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REGISTER"), m_file);
        env.insert(QStringLiteral("ID"), QString::number(student));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        for (const auto &[name, value] : more)
            env.insert(QString::fromLatin1(name), value);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        becomeIn(*p, who, 002);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), QStringLiteral("store")});
        if (finish && !p->waitForFinished(60000))
            qWarning("a computer did not finish");
        return p;
    }

    static QString outputOf(QProcess &p)
    {
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(60000))
            return QStringLiteral("(still running)");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Requests waiting in `folder`: plain files only.
    static int requests(const QString &folder)
    {
        int n = 0;
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.req")}, QDir::Files))
            n += S_ISREG(statusOf(folder + QLatin1Char('/') + name).st_mode) ? 1 : 0;
        return n;
    }

    // The register whole, a plain file still, holding the test's rows:
    // `expected` and no other.
    void checkRegister(QList<int> expected)
    {
        QVERIFY(S_ISREG(statusOf(m_file).st_mode));
        QCOMPARE(RegisterFixture::column(m_file, QStringLiteral("PRAGMA integrity_check")),
                 QVariantList{QStringLiteral("ok")});
        std::sort(expected.begin(), expected.end());
        QVariantList want;
        for (int id : expected)
            want << id;
        QCOMPARE(RegisterFixture::column(
                     m_file, QStringLiteral("SELECT IdAlunno FROM Valutazioni ORDER BY 1")),
                 want);
    }

    QTemporaryDir m_dir;
    QString m_group;
    std::vector<Account> m_accounts;
    QString m_share, m_outside, m_file, m_queue, m_private, m_empty;
    QStringList m_before;
    int m_count = 0;
};

VUVA_CORE_TEST_MAIN(TestHostileShare)
#include "tst_hostileshare.moc"
