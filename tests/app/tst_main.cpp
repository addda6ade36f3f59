#include "app/module1.h"
#include "platform/clock.h"
#include "platform/form.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QAbstractButton>

#include <algorithm>

class TestMain : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void questionWindowsInOrder();
};

// Each question window is shown modally, one after the other, each only once
// the one before is hidden; the clock runs from before the first window.
void TestMain::questionWindowsInOrder()
{
    const QDateTime start(QDate(2008, 3, 5), QTime(10, 15, 0));
    Clock::setSource([&] { return start; });

    QStringList shown;
    QList<QPointer<QWidget>> windows;
    Gui::ModalScript script;
    for (int n = 1; n <= 5; ++n) {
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
    QCOMPARE(shown, (QStringList{"frmDomanda1", "frmDomanda2", "frmDomanda3", "frmDomanda4",
                                 "frmDomanda5"}));
    QCOMPARE(Module1::TempoMassimo, 480);
    QCOMPARE(Module1::OraInizio, start);
    // Every question window stays loaded for the scoring.
    const auto loaded = Forms::loaded();
    const auto questions = std::count_if(loaded.begin(), loaded.end(), [](Form *f) {
        return f->objectName().startsWith("frmDomanda");
    });
    QCOMPARE(questions, shown.size());
    // The five pieces in order, as OK without an answer leaves them.
    QCOMPARE(
        Module1::StringaSoluzione,
        QStringLiteral(
            "QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? "
            "2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, ATTRIBUTI O A NESSUNO "
            "DEI DUE? Rendita Terreno Codice Fiscale Province Comune Proprietario Tipo di coltura  "
            "- "
            "3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? "
            "TERRENO-COMUNEPROPRIETARIO-TERRENOTIPO DI COLTURA-TERRENO - "
            "4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §     - "
            "5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\"        - "));
}

VUVA_TEST_MAIN(TestMain)
#include "tst_main.moc"
