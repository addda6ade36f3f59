#include "register/make.h"
#include "tests/e2e/xsession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// A new exercise made the teacher's way: test 312 written out as the
// template, every design changed and saved by Qt Designer itself, and what
// Designer wrote taken whole by the checker and by the register.
class TestE2eDesigner : public QObject
{
    Q_OBJECT
private slots:
    void designerSavesWhatTheCheckerTakes();
};

namespace {
const QString Designer = QStringLiteral("/usr/lib/qt6/bin/designer");

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// registro's exit status, its output in `output`.
int registro(const QStringList &args, QByteArray *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VUVA_REGISTRO), args);
    if (!p.waitForFinished(30000))
        return -1;
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Opens `design` in Designer, moves every widget of it one step of the grid
// to the right, saves it and quits: true once the file holds the change and
// Designer has ended. `home` keeps Designer's settings apart from the user's.
bool changeInDesigner(const XSession &x, const QString &home, const QString &design)
{
    const QByteArray before = contents(design);
    QProcess designer;
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    designer.setProcessEnvironment(env);
    designer.start(Designer, {design});
    if (!designer.waitForStarted(10000))
        return false;
    const qulonglong window = x.waitForWindow(QStringLiteral("^Qt Designer$"), 30000);
    bool saved = false;
    // The design opens in the middle of the window; a click on its empty
    // area below gives it the keys. Tried again while the file is unchanged:
    // Designer may still be reading it.
    for (int attempt = 0; window && attempt < 10 && !saved; ++attempt) {
        QThread::msleep(500);
        x.activate(window);
        const QRect area = x.clientArea(window);
        x.click(window, area.width() * 2 / 5, area.height() * 9 / 10);
        x.key(QStringLiteral("ctrl+a"));
        x.key(QStringLiteral("Right"));
        x.key(QStringLiteral("ctrl+s"));
        for (int wait = 0; wait < 20 && !saved; ++wait) {
            QThread::msleep(100);
            saved = contents(design) != before;
        }
    }
    if (window) {
        x.activate(window);
        x.key(QStringLiteral("ctrl+q"));
    }
    const bool ended = designer.waitForFinished(15000);
    if (!ended)
        designer.kill();
    if (!saved || !ended)
        qWarning("%s: %s", qPrintable(design), designer.readAllStandardError().constData());
    return saved && ended && designer.exitCode() == 0;
}
} // namespace

void TestE2eDesigner::designerSavesWhatTheCheckerTakes()
{
    QVERIFY2(QFile::exists(Designer), "Qt Designer (designer-qt6) is not installed");
    XSession x;
    QVERIFY2(x.isUp(), "Xvfb did not start");
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("registro.mdb"));
    QVERIFY(RegistroNuovo::create(file, true).isEmpty());
    const QString pack = tmp.filePath(QStringLiteral("nuova"));
    QCOMPARE(registro({QStringLiteral("export-exercise"), file, QStringLiteral("312"), pack}), 0);

    const QString home = tmp.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    const auto files = [&pack] {
        return QDir(pack).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Name);
    };
    const QStringList exported = files();
    const QStringList designs = exported.filter(QStringLiteral(".ui"));
    QCOMPARE(designs.size(), 5);
    for (const QString &design : designs)
        QVERIFY2(changeInDesigner(x, home, QDir(pack).filePath(design)), qPrintable(design));
    // Designer leaves nothing else in the folder.
    QCOMPARE(files(), exported);

    QByteArray report;
    QCOMPARE(registro({QStringLiteral("check-exercise"), pack}, &report), 0);
    QVERIFY2(report.contains("nessun errore"), report.constData());

    // As a new test of its own: its code in the manifest, then the register.
    QFile manifest(pack + QStringLiteral("/verifica.txt"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QByteArray text = manifest.readAll();
    manifest.close();
    text.replace("codice = 312", "codice = 315");
    QVERIFY(text.contains("codice = 315"));
    QVERIFY(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifest.write(text);
    manifest.close();
    QCOMPARE(registro({QStringLiteral("add-test"), file, QStringLiteral("315"),
                       QStringLiteral("Catasto, seconda forma"), QStringLiteral("120"),
                       QStringLiteral("4")}),
             0);
    QCOMPARE(registro({QStringLiteral("add-exercise"), file, QStringLiteral("315"), pack}, &report),
             0);
    QCOMPARE(registro({QStringLiteral("list-tests"), file}, &report), 0);
    QVERIFY2(report.contains("315") && report.contains("pacchetto"), report.constData());
}

QTEST_GUILESS_MAIN(TestE2eDesigner)
#include "tst_e2e_designer.moc"
