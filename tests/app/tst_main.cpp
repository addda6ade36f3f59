#include "app/module1.h"
#include "platform/clock.h"
#include "platform/form.h"
#include "platform/program.h"
#include "tests/login/choose.h"
#include "tests/register/registerfixture.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QAbstractButton>
#include <QComboBox>

class TestMain : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        Program::setExeName(QStringLiteral("312ProgettazioneDB"));
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void questionWindowsInOrder();
};

// Each question window is shown modally, one after the other, each only once
// the one before is hidden; the clock runs from before the first window.
void TestMain::questionWindowsInOrder()
{
    const QDateTime start(QDate(2008, 3, 5), QTime(10, 15, 0));
    Clock::setSource([&] { return start; });

    RegisterFixture fx;
    fx.make(fx.primaryFile());

    QStringList shown;
    QList<QPointer<QWidget>> windows;
    Gui::ModalScript script;
    // The login: a name, a computer, OK and "Sì" on the confirmation.
    script.then([&](QWidget *login) {
        shown << login->objectName();
        QVERIFY(Login::choose(login->findChild<QComboBox *>("CmbNomeALunno"), "Bianchi Niccolò"));
        QVERIFY(Login::choose(login->findChild<QComboBox *>("cmbComputer"), "7"));
        QTimer::singleShot(0, [login] { Gui::click(login->findChild<QWidget *>("cmdOK")); });
    });
    script.then([&](QWidget *box) { Gui::click(Gui::button(box, QStringLiteral("Sì"))); });
    for (int n = 1; n <= 1; ++n) {
        script.then([&, n](QWidget *w) {
            for (const auto &earlier : windows)
                QVERIFY(earlier && earlier->isHidden());
            shown << w->objectName();
            windows << w;
            QCOMPARE(w->objectName(), QStringLiteral("frmDomanda%1").arg(n));
            QVERIFY(w->windowModality() == Qt::ApplicationModal);
            Gui::click(w->findChild<QWidget *>(QStringLiteral("cmdOK")));
        });
    }

    Module1::Main();

    QVERIFY(script.finished());
    QCOMPARE(shown, QStringList({"frmAbout", "frmDomanda1"}));
    QCOMPARE(Module1::TempoMassimo, 480);
    QCOMPARE(Module1::OraInizio, start);
    // Every window stays loaded for the scoring.
    QCOMPARE(Forms::loaded().size(), shown.size());
    QVERIFY(Forms::loaded().first()->isHidden());
    QVERIFY(Module1::StringaSoluzione.startsWith("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? "));
}

VUVA_TEST_MAIN(TestMain)
#include "tst_main.moc"
