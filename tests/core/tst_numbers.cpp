/*
 * Tables of inputs and expected results for three number helpers: reading the number a text begins
 * with, writing a double as text, and rounding to a whole number with ties going to the even one.
 * Each _data function fills the rows, and Qt Test runs the function it is named after once per
 * row, where QFETCH reads the columns by name.
 */
#include "core/numbers.h"
#include "tests/support/coretestmain.h"

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void decimalText_data();
    void decimalText();
    void roundHalfEven_data();
    void roundHalfEven();
};

void TestNumbers::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("whole") << "13" << 13.0;
    QTest::newRow("leading number of a text") << "2 punti" << 2.0;
    QTest::newRow("no number") << "Peso" << 0.0;
    QTest::newRow("leading blanks") << "  7" << 7.0;
    QTest::newRow("fraction") << "1.5" << 1.5;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("digits after a word do not count") << "x12" << 0.0;
    QTest::newRow("second point ends the number") << "1.2.3" << 1.2;
}

void TestNumbers::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(Numbers::leadingNumber(text), value);
}

void TestNumbers::decimalText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero must lose its sign: the texts are compared exactly, so "-0" would fail.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << 13.0 << "13";
    QTest::newRow("hundred") << 100.0 << "100";
    QTest::newRow("fraction") << 2.5 << "2.5";
    // In doubles this product is 3.0000000000000004, and the tiny excess must not show in the
    // text.
    QTest::newRow("sum of floats stays whole") << 0.1 * 3 * 10 << "3";
}

void TestNumbers::decimalText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Numbers::decimalText(value), text);
}

void TestNumbers::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // Halves are exact in binary, so this is a true tie: 12.5 goes down to 12, where rounding
    // halves up would give 13.
    QTest::newRow("half to even below") << 12.5 << 12.0;
    QTest::newRow("half to even above") << 37.5 << 38.0;
    QTest::newRow("half of zero") << 0.5 << 0.0;
    QTest::newRow("one and a half") << 1.5 << 2.0;
    QTest::newRow("two and a half") << 2.5 << 2.0;
    QTest::newRow("below half") << 2.857 << 3.0;
    QTest::newRow("above half") << 57.142 << 57.0;
    QTest::newRow("whole") << 100.0 << 100.0;
}

void TestNumbers::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(Numbers::roundHalfEven(value), rounded);
}

VUVA_CORE_TEST_MAIN(TestNumbers)
#include "tst_numbers.moc"
