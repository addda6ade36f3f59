// Another computer in the register's way: holds a lock on a register file
// until told to let go.
//   vuva_lockholder FILE exclusive|reserved|read [MOVE_TO]
// Prints "held" once the lock is held. The first line on stdin ("go" or
// "go MS", MS milliseconds later) lets go; with
// MOVE_TO the file is first moved there, as a share lost mid-step would leave
// a computer that had it open. Ends at the end of stdin.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
bool run(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery q(db);
    if (q.exec(statement)) {
        while (q.next()) {
        }
        return true;
    }
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(q.lastError().text()));
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString file = args[1], mode = args[2];
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(file);
        if (!db.open())
            return 1;
        const QString begin = mode == QLatin1String("exclusive") ? QStringLiteral("BEGIN EXCLUSIVE")
                              : mode == QLatin1String("reserved")
                                  ? QStringLiteral("BEGIN IMMEDIATE")
                                  : QStringLiteral("BEGIN");
        // A read transaction holds its shared lock once it has read.
        if (!run(db, begin) || !run(db, QStringLiteral("SELECT count(*) FROM Valutazioni")))
            return 1;
        std::printf("held\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        // "go MS": let go MS milliseconds from now.
        if (line.size() > 3)
            QThread::msleep(std::stoul(line.substr(3)));
        if (args.size() > 3 && !QFile::rename(file, args[3]))
            return 1;
        run(db, QStringLiteral("ROLLBACK"));
        db.close();
        std::printf("released\n");
        std::fflush(stdout);
        while (std::getline(std::cin, line)) {
        }
    }
    return 0;
}
