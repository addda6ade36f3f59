#include "register/make.h"
#include "tests/e2e/keyboard.h"
#include "tests/e2e/student.h"
#include "tests/e2e/xsession.h"
#include "tests/questions/rightanswers.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// No question window may cover the panel, where its name, countdown and
// penalty count are: checked on the frames the window manager drew.
void checkPanelUncovered(const XSession &x, qulonglong question)
{
    const QList<qulonglong> panels = x.windows(Student::ProgramTitle);
    QCOMPARE(panels.size(), 1);
    const QRect panel = x.frame(panels.first());
    const QRect window = x.frame(question);
    QVERIFY2(!panel.intersects(window),
             qPrintable(QStringLiteral("%1 covers the panel: %2,%3 %4x%5 over %6,%7 %8x%9")
                            .arg(x.title(question))
                            .arg(window.x())
                            .arg(window.y())
                            .arg(window.width())
                            .arg(window.height())
                            .arg(panel.x())
                            .arg(panel.y())
                            .arg(panel.width())
                            .arg(panel.height())));
    // Inside the screen, so nothing of the window is out of reach.
    const QRect screen(QPoint(0, 0), x.screenSize());
    QVERIFY2(screen.contains(window.adjusted(0, 0, 0, -8)), qPrintable(x.title(question)));
}
} // namespace

// The built program on Xvfb with openbox, worked by keys alone, on each
// screen of a classroom.
class TestE2eKeys : public QObject
{
    Q_OBJECT
private slots:
    void keysAloneStoreWhatTheMouseStores_data();
    void keysAloneStoreWhatTheMouseStores();
};

void TestE2eKeys::keysAloneStoreWhatTheMouseStores_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("1280x1024") << "1280x1024x24";
    QTest::newRow("1366x768") << "1366x768x24";
    QTest::newRow("1920x1080") << "1920x1080x24";
}

void TestE2eKeys::keysAloneStoreWhatTheMouseStores()
{
    QFETCH(QString, screen);
    XSession x(screen);
    QVERIFY2(x.isUp(), "Xvfb did not start");
    QTemporaryDir folder;
    const Computer computer(folder.path());
    QVERIFY(RegistroNuovo::create(computer.primaryFile(), true).isEmpty());
    Running run(x, computer);
    QVERIFY(run.started());
    QVERIFY(Keyboard::signIn(x, QStringLiteral("Bianchi"), QStringLiteral("7")));
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x.waitForWindow(Student::questionTitle(n));
        QVERIFY2(q, qPrintable(Student::questionTitle(n)));
        checkPanelUncovered(x, q);
        QVERIFY2(Keyboard::answer(x, n, q), qPrintable(Student::questionTitle(n)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(computer.localFile().size(), 100, 20000);
    const qulonglong panel = x.waitForWindow(Student::ProgramTitle);
    QVERIFY(panel);
    // The end as a keyboard closes a window: Escape, the close box's way.
    x.activate(panel);
    x.key(QStringLiteral("Escape"));
    const int status = run.exitStatus();
    QVERIFY2(status == 0, qPrintable(run.output()));

    QCOMPARE(Student::column(computer.primaryFile(),
                             QStringLiteral("SELECT Punteggio FROM Valutazioni")),
             QVariantList{100});
    QCOMPARE(Student::column(computer.primaryFile(),
                             QStringLiteral("SELECT Soluzione FROM Valutazioni")),
             QVariantList{RightAnswers::Answers});
}

QTEST_GUILESS_MAIN(TestE2eKeys)
#include "tst_e2e_keys.moc"
