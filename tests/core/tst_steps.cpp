/*
 * Drives Steps::run through five numbered steps and checks the order in which they ran and which
 * of them failed. A row sets the step that throws and how often, the Flow the failure handler
 * answers with, and a step that jumps or stops by itself. Both callbacks write to lists in the
 * test function, which are compared once the run is over.
 */
#include "core/steps.h"
#include "tests/support/coretestmain.h"

Q_DECLARE_METATYPE(Steps::Flow)

class TestSteps : public QObject
{
    Q_OBJECT
private slots:
    void run_data();
    void run();
};

void TestSteps::run_data()
{
    using namespace Steps;
    QTest::addColumn<int>("failingStep"); // 0: none fails
    QTest::addColumn<int>("failures");    // how many times in a row it fails
    QTest::addColumn<Flow>("policy");
    QTest::addColumn<int>("jumpFrom"); // a step that sends the run on, 0: none
    QTest::addColumn<int>("jumpTo");
    QTest::addColumn<QList<int>>("ran");
    QTest::newRow("no failure") << 0 << 0 << Next << 0 << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("failure at 3, next") << 3 << 1 << Next << 0 << 0 << QList<int>{1, 2, 3, 4, 5};
    // Step 3 throws twice and works the third time, so it is listed three times.
    QTest::newRow("failure at 3, retried until it works")
        << 3 << 2 << Retry << 0 << 0 << QList<int>{1, 2, 3, 3, 3, 4, 5};
    QTest::newRow("failure at 3, stop") << 3 << 1 << Stop << 0 << 0 << QList<int>{1, 2, 3};
    QTest::newRow("failure at 4, back to 2")
        << 4 << 1 << goTo(2) << 0 << 0 << QList<int>{1, 2, 3, 4, 2, 3, 4, 5};
    QTest::newRow("failure at 2, on at 5") << 2 << 1 << goTo(5) << 0 << 0 << QList<int>{1, 2, 5};
    QTest::newRow("failure at the last, next ends")
        << 5 << 1 << Next << 0 << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("failure at 1, past the end") << 1 << 1 << goTo(6) << 0 << 0 << QList<int>{1};
    QTest::newRow("jump forward") << 0 << 0 << Next << 2 << 5 << QList<int>{1, 2, 5};
    QTest::newRow("jump then failure, next") << 4 << 1 << Next << 1 << 3 << QList<int>{1, 3, 4, 5};
    QTest::newRow("step that stops") << 0 << 0 << Next << 3 << 0 << QList<int>{1, 2, 3};
}

// Steps 1 to 5; the failing step throws `failures` times, then succeeds.
void TestSteps::run()
{
    QFETCH(int, failingStep);
    QFETCH(int, failures);
    QFETCH(Steps::Flow, policy);
    QFETCH(int, jumpFrom);
    QFETCH(int, jumpTo);
    QFETCH(QList<int>, ran);

    QList<int> steps, failed;
    int left = failures;
    Steps::run(
        5,
        [&](int n) -> Steps::Flow {
            steps << n;
            // The count drops before the throw, so a step that is retried, or reached again after
            // goTo(2), succeeds in the end.
            if (n == failingStep && left > 0) {
                --left;
                throw Failure(quint32(n), QStringLiteral("step %1").arg(n));
            }
            if (n == jumpFrom)
                return jumpTo ? Steps::goTo(jumpTo) : Steps::Stop;
            return Steps::Next;
        },
        [&](int n, const Failure &f) {
            // QCOMPARE leaves by a plain return when it fails, which a lambda returning a Flow
            // can't have, hence the inner one below.
            failed << n;
            // The policy sees the step that failed and its failure.
            [&] { QCOMPARE(f.code(), quint32(n)); }();
            return policy;
        });

    QCOMPARE(steps, ran);
    // Count first, then value: two failures at step 3 give {3, 3}, and a row without failures
    // gives an empty list.
    QCOMPARE(failed, QList<int>(failures, failingStep));
}

VUVA_CORE_TEST_MAIN(TestSteps)
#include "tst_steps.moc"
