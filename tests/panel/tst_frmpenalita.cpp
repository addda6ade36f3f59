#include "app/module1.h"
#include "platform/form.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/panel/frmpenalita.h"
#include "windows/panel/frmvalutazione.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {
// Another question window, built in code: only the contract's controls.
class frmDomandaProva : public QuestionForm
{
public:
    frmDomandaProva()
    {
        setObjectName(QStringLiteral("frmDomandaProva"));
        resize(600, 300);
        for (const char *name : {"lblPeso", "lblESITO", "lblPenalita"})
            (new QLabel(QStringLiteral("     "), this))->setObjectName(QString::fromLatin1(name));
        control<QLabel>(QStringLiteral("lblPenalita"))->setGeometry(560, 0, 33, 25);
        (new QPushButton(QStringLiteral("OK"), this))->setObjectName(QStringLiteral("cmdOK"));
        connectContract(false);
    }
    void PesoDomanda() override { setTag(QStringLiteral("1")); }
    void valutaDomanda() override {}
};

QLabel *count()
{
    return Forms::get<frmValutazione>().control<QLabel>(QStringLiteral("lblpenalita"));
}

QWidget *spot(QWidget *window)
{
    return window->findChild<QWidget *>(QStringLiteral("lblPenalita"));
}

void confirm(QWidget *window)
{
    Gui::click(window->findChild<QWidget *>(QStringLiteral("cmdOK")));
}
} // namespace

class TestFrmPenalita : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Gui::freshRun();
        Module1::impostaTempo();
        Forms::get<frmValutazione>().showModeless();
    }
    void cleanupTestCase() { Gui::freshRun(); }

    void noticeDesign();
    void onlyADoubleClickMarks_data();
    void onlyADoubleClickMarks();
    void penaltiesOnTwoWindowsAddUp();
};

void TestFrmPenalita::noticeDesign()
{
    auto &notice = Forms::get<frmPenalità>();
    const auto unload = qScopeGuard([&] { Forms::unload(&notice); });
    QCOMPARE(notice.objectName(), "frmPenalità");
    QCOMPARE(notice.windowTitle(), "ATTENTO ...");
    QCOMPARE(notice.size(), QSize(5730 / 15, 2235 / 15));
    QVERIFY(
        !(notice.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(notice.minimumSize(), notice.maximumSize());

    auto *pic = notice.control<QLabel>("picIcon");
    QCOMPARE(pic->geometry(), QRect(240 / 15, 240 / 15, 1485 / 15, 1485 / 15));
    QCOMPARE(pic->frameShadow(), QFrame::Sunken);
    QVERIFY(pic->frameShape() != QFrame::NoFrame);
    QVERIFY(pic->pixmap().isNull() && pic->text().isEmpty());

    auto *title = notice.control<QLabel>("lblTitle");
    title->ensurePolished();
    QCOMPARE(title->text(), "PENALITA'");
    QCOMPARE(title->geometry(), QRect(2160 / 15, 480 / 15, 3885 / 15, 720 / 15));
    // The face shown is the one the designed face shows on this machine.
    QCOMPARE(QFontInfo(title->font()).family(), QFontInfo(QFont("MS Sans Serif")).family());
    QCOMPARE(title->font().pointSize(), 24);
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    auto *timer = notice.control<QTimer>("Timer1");
    QCOMPARE(timer->interval(), 3000);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(timer->isActive());
}

void TestFrmPenalita::onlyADoubleClickMarks_data()
{
    QTest::addColumn<int>("gesture");
    QTest::newRow("single click") << 0;
    QTest::newRow("right double-click") << 1;
}

void TestFrmPenalita::onlyADoubleClickMarks()
{
    QFETCH(int, gesture);
    auto &question = Windows312::window(1);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    if (gesture == 0)
        Gui::click(spot(&question));
    else
        QTest::mouseDClick(spot(&question), Qt::RightButton);
    QCoreApplication::processEvents();
    QVERIFY(!Forms::isLoaded<frmPenalità>());
    QCOMPARE(count()->text(), "0");
}

// Each penalty loads the notice afresh and raises the count only once the
// notice has gone, whether its timer or its close box ended it; penalties on
// different question windows add up on the one count.
void TestFrmPenalita::penaltiesOnTwoWindowsAddUp()
{
    QPointer<QWidget> first;
    QStringList seen;
    qint64 secondShownMs = 0;
    // The teacher's double-click comes from the question window's own event
    // loop, as a person's would, so that the script can work the notice.
    auto penaltyOn = [&](QWidget *question, const QString &name) {
        QTimer::singleShot(0, question, [&, question, name] {
            const auto ok = qScopeGuard([&] { confirm(question); });
            QElapsedTimer shown;
            shown.start();
            Gui::doubleClick(spot(question));
            if (name == "second")
                secondShownMs = shown.elapsed();
            seen << "after " + name + " " + count()->text();
        });
    };
    Gui::ModalScript script;
    script.then([&](QWidget *question) { penaltyOn(question, "first"); })
        .then([&](QWidget *notice) {
            first = notice;
            seen << notice->objectName() + " " + count()->text();
            Gui::pressCloseBox(notice);
        })
        .then([&](QWidget *question) { penaltyOn(question, "second"); })
        .then([&](QWidget *notice) {
            // The first notice was unloaded; this one is new, its timer running.
            seen << QStringLiteral("first gone %1, timer %2, count %3")
                        .arg(first.isNull())
                        .arg(notice->findChild<QTimer *>("Timer1")->isActive())
                        .arg(count()->text());
            // Left alone: its own timer ends it.
        });
    Windows312::window(1).showModal();
    Forms::get<frmDomandaProva>().showModal();

    QVERIFY2(script.finished(), qPrintable(seen.join(u'|')));
    QCOMPARE(seen, QStringList({"frmPenalità 0", "after first 1", "first gone 1, timer 1, count 1",
                                "after second 2"}));
    QCOMPARE(count()->text(), "2");
    QVERIFY(!Forms::isLoaded<frmPenalità>());
    // Three seconds: a precise timer keeps to the millisecond; the margin is
    // for two clocks read at whole milliseconds.
    QVERIFY2(secondShownMs >= 2990, qPrintable(QString::number(secondShownMs)));
}

VUVA_TEST_MAIN(TestFrmPenalita)
#include "tst_frmpenalita.moc"
