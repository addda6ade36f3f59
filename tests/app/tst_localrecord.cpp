/*
 * Checks the building blocks of a 100-byte record: its layout, its date text, its conversion to
 * Windows-1252 and the number of the next record in a file. Each test slot takes its cases from
 * the _data slot of the same name and compares exact bytes or values. The layout test feeds the
 * output of dateTimeField() into layout(), so it also depends on the default locale, which has to
 * be Italian there.
 */
#include "app/localrecord.h"
#include "tests/support/testmain.h"

class TestLocalRecord : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void dateTimeField_data();
    void dateTimeField();
    void toWindows1252_data();
    void toWindows1252();
    void nextRecord_data();
    void nextRecord();
};

// The fields are 30 bytes for the name, 40 for the title, 25 for the date, 3 for the score and 2
// zero bytes, 100 in all. "ospite" has 6 letters and so gets 24 spaces.
void TestLocalRecord::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray title = "VuvaDuruzozaziv" + QByteArray(25, ' ');
    const QByteArray when = "mer, mar 5 2008 10:15" + QByteArray(4, ' ');
    // Built by count because a zero byte inside a string literal would end the text there.
    const QByteArray end(2, '\0');
    QTest::newRow("guest scoring 57")
        << "ospite"
        << "57"
        << "ospite" + QByteArray(24, ' ') + title + when + "57 " + end;
    QTest::newRow("score 0") << "ospite"
                             << "0"
                             << "ospite" + QByteArray(24, ' ') + title + when + "0  " + end;
    QTest::newRow("score 100 fills its field")
        << "ospite"
        << "100"
        << "ospite" + QByteArray(24, ' ') + title + when + "100" + end;
    QTest::newRow("name over 30 characters is cut")
        << "Bianchi Rossi Verdi Gialli Neri Maria"
        << "35"
        << "Bianchi Rossi Verdi Gialli Ner" + title + when + "35 " + end;
    QTest::newRow("accented name, one byte a letter")
        << "Niccolò D'Amico Zoë"
        << "80"
        << "Niccol\xF2 D'Amico Zo\xEB" + QByteArray(11, ' ') + title + when + "80 " + end;
}

void TestLocalRecord::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, score);
    QFETCH(QByteArray, expected);
    // The 42 seconds do not show in the result, which ends at "10:15".
    const QString when =
        LocalRecord::dateTimeField(QDateTime(QDate(2008, 3, 5), QTime(10, 15, 42)));
    const QByteArray record =
        LocalRecord::layout(name, QStringLiteral("VuvaDuruzozaziv"), when, score);
    QCOMPARE(record.size(), LocalRecord::Size);
    QCOMPARE(record, expected);
}

void TestLocalRecord::dateTimeField_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    const QLocale it(QLocale::Italian, QLocale::Italy);
    QTest::newRow("Italian system")
        << it << QDateTime(QDate(2008, 3, 5), QTime(10, 15)) << "mer, mar 5 2008 10:15";
    // The hour is padded to 08 while a one-digit day, as in the row above, is not.
    QTest::newRow("two-digit day, early hour")
        << it << QDateTime(QDate(2026, 12, 18), QTime(8, 5)) << "ven, dic 18 2026 08:05";
    QTest::newRow("English system")
        << QLocale(QLocale::English, QLocale::UnitedStates)
        << QDateTime(QDate(2008, 3, 5), QTime(23, 59)) << "Wed, Mar 5 2008 23:59";
}

void TestLocalRecord::dateTimeField()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    // Holds the current default. It is put back before QCOMPARE, which leaves the function on a
    // failure and would otherwise pass the changed locale on to later tests.
    const QLocale before;
    QLocale::setDefault(locale);
    const QString field = LocalRecord::dateTimeField(when);
    QLocale::setDefault(before);
    QCOMPARE(field, text);
}

void TestLocalRecord::toWindows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "Rossi" << QByteArray("Rossi");
    QTest::newRow("Latin-1 letters") << "àèéìòù" << QByteArray("\xE0\xE8\xE9\xEC\xF2\xF9");
    // These two have codes in the range 0x80 to 0x9F, where Windows-1252 differs from Latin-1.
    QTest::newRow("euro and curly quote, code page only") << "€’" << QByteArray("\x80\x92");
    QTest::newRow("outside the code page") << "Łukasz" << QByteArray("?ukasz");
    QTest::newRow("a character beyond the basic plane is one ?") << "a😀b" << QByteArray("a?b");
}

void TestLocalRecord::toWindows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(LocalRecord::toWindows1252(text), bytes);
}

// The length is divided by 100 and rounded to the nearest whole number, ties going to the even
// one: 250 gives 2.5 and so 2, 350 gives 3.5 and so 4.
void TestLocalRecord::nextRecord_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("record");
    QTest::newRow("new file") << qint64(0) << qint64(0);
    QTest::newRow("one record") << qint64(100) << qint64(1);
    QTest::newRow("250 bytes: half to even") << qint64(250) << qint64(2);
    QTest::newRow("350 bytes: half to even") << qint64(350) << qint64(4);
    QTest::newRow("249 bytes") << qint64(249) << qint64(2);
    QTest::newRow("251 bytes") << qint64(251) << qint64(3);
}

void TestLocalRecord::nextRecord()
{
    QFETCH(qint64, length);
    QFETCH(qint64, record);
    QCOMPARE(LocalRecord::nextRecord(length), record);
}

VUVA_TEST_MAIN(TestLocalRecord)
#include "tst_localrecord.moc"
