// The register's size against the steps that read and write it: the start-up
// checks, the previous-attempt check and the storage, in-process on the
// offscreen platform, against registers with 10^3, 10^5 and 10^6 rows in
// Valutazioni (a class of 30, many tests).
#include "app/module1.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/make.h"
#include "windows/panel/frmvalutazione.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 yields v[2] = 3. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times a single call by the wall clock; nanoseconds over 1e6 keep the fraction of a millisecond.
double msOf(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.nsecsElapsed() / 1e6;
}

// A register of the demo class grown to 30 students, with `rows` results of
// other tests (30 students x rows / 30 tests), each with an answers string of
// a real run's length.
bool fill(const QString &file, int rows)
{
    // The three sizes share one path, so the register of the size before has to go first.
    QFile::remove(file);
    if (!RegistroNuovo::create(file, true).isEmpty())
        return false;
    bool ok = false;
    {
        // The inner block ends the query and the connection handle before removeDatabase, which
        // would otherwise warn that the connection is still in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        // The chain stops at the first failure. Codes 121 to 130 join the class, since the results
        // below use 101 + i % 30, that is 101 to 130. With 1000 rows, i runs from 0 to 999 and the
        // tests from 1000 to 1033, the last with only 10 students. Test codes from 1000 up stay
        // clear of 312, the one being measured.
        ok = db.open() &&
             q.exec(
                 QStringLiteral("INSERT INTO \"elencoALunni5°Attuale\" (IdAlunno, NomeAlunno) "
                                "WITH RECURSIVE n(i) AS (SELECT 121 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 130) SELECT i, 'Alunno ' || i FROM n")) &&
             q.exec(
                 QStringLiteral(
                     "INSERT INTO Valutazioni (IdAlunno, IdVerifica, Data, Punteggio, NumComputer, "
                     "Soluzione) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                     "WHERE "
                     "i < %1) SELECT 101 + i % 30, 1000 + i / 30, '2026-01-01', i % 101, "
                     "CAST(1 + i % 14 AS TEXT), printf('%.600c', 'x') FROM n")
                     .arg(rows - 1));
        if (!ok)
            std::fprintf(stderr, "fill: %s\n", qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

// Deletes the result of student 103 in test 312, the pair that oneRun and main set up, so that the
// next run again starts without a previous attempt.
void forgetResult(const QString &file)
{
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("undo"));
        db.setDatabaseName(file);
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral(
                "DELETE FROM Valutazioni WHERE IdAlunno = 103 AND IdVerifica = 312"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("undo"));
}

// Milliseconds, one entry per run in each list; the three lists grow together in oneRun.
struct Times
{
    std::vector<double> prepara, controlla, registra;
};

// Goes through the three timed steps in order, with the state they work on set between them,
// outside the timings. The caller has to call forgetResult afterwards, or the next run would meet
// this one's result.
void oneRun(Times &times)
{
    // Windows left from the run before would carry their state into this one.
    Forms::unloadAll();
    Module1::StringaSoluzione = QStringLiteral("x").repeated(700);
    times.prepara.push_back(msOf(Module1::preparaVerifica));
    Module1::impostaTempo();
    auto &panel = Forms::get<frmValutazione>();
    // 103 is among the codes that fill gives results in other tests, so the student has many rows
    // but none for 312.
    panel.control<QLabel>(QStringLiteral("lblCodiceALunno"))->setText(QStringLiteral("103"));
    panel.control<QLabel>(QStringLiteral("LblNumeroCOmputer"))->setText(QStringLiteral("7"));
    panel.control<QLabel>(QStringLiteral("lblNomeALunno"))
        ->setText(QStringLiteral("Bianchi Niccolò"));
    times.controlla.push_back(msOf(Module1::controllaVerificaEffettuata));
    Module1::PunteggioFinale = 100;
    times.registra.push_back(msOf(Module1::registraRisultato));
}
// The offscreen platform's notes (it cannot raise windows) would bury the table.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Critical and fatal messages still reach stderr.
    if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir; // up to 0.7 GB for the largest register
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("REGISTRO_MOUNT_ROOT", QFile::encodeName(dir.filePath(QStringLiteral("mnt"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    Program::init(app);
    Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    QDir::setCurrent(dir.path()); // VerificheCasa.txt lands here
    // Text that is not a number makes atoi return 0, which becomes one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QString file =
        dir.filePath(QStringLiteral("mnt/SERVER/dati verifiche/RegistroElettronicoMorvento.mdb"));
    int boxes = 0;
    MessageBox::setObserver([&](const MessageBox::Shown &) { ++boxes; });

    std::printf("| rows in Valutazioni | file | preparaVerifica | controllaVerificaEffettuata | "
                "registraRisultato |\n|---|---|---|---|---|\n");
    for (int rows : {1000, 100000, 1000000}) {
        if (!fill(file, rows)) {
            std::fprintf(stderr, "the register could not be made\n");
            return 1;
        }
        Times times;
        // This run's times are thrown away below, and its stored result is removed like that of a
        // measured run.
        oneRun(times); // warm the file cache: every row count starts alike
        forgetResult(file);
        times = {};
        for (int i = 0; i < runs; ++i) {
            MessageBox::presetAnswers({MessageBox::Answer::Ok, MessageBox::Answer::Ok});
            oneRun(times);
            forgetResult(file);
        }
        std::printf("| %d | %.0f MB | %.2f ms | %.2f ms | %.2f ms |\n", rows,
                    QFileInfo(file).size() / 1e6, median(times.prepara), median(times.controlla),
                    median(times.registra));
        std::fflush(stdout);
    }
    Forms::unloadAll();
    // A box inside a timed step would add its own time to the figure. The table is still printed
    // and the exit status stays 0; only stderr tells.
    if (boxes)
        std::fprintf(stderr, "%d message boxes came up: the figures are not of a clean run\n",
                     boxes);
    std::printf("(median of %d runs each)\n", runs);
    return 0;
}
