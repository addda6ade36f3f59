/*
 * Checks that Children::require returns a named child of the asked type, and that it ends the
 * process with a message on stderr when there is none. The failing calls run in processes of their
 * own: missingStops starts one by the name given to VUVA_CHILD, then looks at how it ended and
 * what it wrote.
 */
#include "core/children.h"
#include "tests/support/coretestmain.h"

#include <QTimer>

namespace {
// A design of two children, as a window's controls are.
struct Design
{
    QObject window;
    // The window owns both children and is declared first, so it exists when they are parented to
    // it.
    QTimer *timer = new QTimer(&window);
    QObject *label = new QObject(&window);

    Design()
    {
        window.setObjectName(QStringLiteral("frmProva"));
        timer->setObjectName(QStringLiteral("Timer1"));
        label->setObjectName(QStringLiteral("lblNome"));
    }
};
} // namespace

// The release build runs these as users do: no assert would catch a wrong name.
VUVA_CHILD(wrongName)
{
    Design design;
    Children::require<QTimer>(&design.window, QStringLiteral("Timer9"));
    // Reached only if require came back, and then missingStops fails for want of a crash.
    return 0;
}

VUVA_CHILD(wrongKind)
{
    // lblNome exists but is a plain QObject, so only its type can make require fail.
    Design design;
    Children::require<QTimer>(&design.window, QStringLiteral("lblNome"));
    return 0;
}

class TestChildren : public QObject
{
    Q_OBJECT
private slots:
    void found()
    {
        Design design;
        QCOMPARE(Children::require<QTimer>(&design.window, QStringLiteral("Timer1")), design.timer);
        QCOMPARE(Children::require<QObject>(&design.window, QStringLiteral("lblNome")),
                 design.label);
    }

    void missingStops_data()
    {
        QTest::addColumn<QString>("child");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("wrong name")
            << "wrongName" << QByteArray("frmProva has no QTimer named \"Timer9\"");
        QTest::newRow("wrong kind")
            << "wrongKind" << QByteArray("frmProva has no QTimer named \"lblNome\"");
    }

    void missingStops()
    {
        QFETCH(QString, child);
        QFETCH(QByteArray, message);
        const Child::Result r = Child::start(child);
        QVERIFY(r.started);
        QVERIFY2(r.crashed, r.out.constData());
        QVERIFY2(r.err.contains(message), r.err.constData());
    }
};

VUVA_CORE_TEST_MAIN(TestChildren)
#include "tst_children.moc"
