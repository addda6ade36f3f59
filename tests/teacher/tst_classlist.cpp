#include "teacher/classlist.h"
#include "tests/support/coretestmain.h"

using Codes = ClassList::Codes;
Q_DECLARE_METATYPE(ClassList::Codes)

class TestClassList : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestClassList::parse_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<int>("firstCode");
    // "name=code@line" for each student, joined with "|".
    QTest::addColumn<QString>("students");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QString>("problem");

    QTest::newRow("codes from the file, other columns ignored, file order kept")
        << QByteArray("Classe;IdAlunno;NomeAlunno\n5A;12;  Zanetti Irene \n5A;3;Bell\xC3\xB2 "
                      "Niccol\xC3\xB2\n")
        << Codes::FromFile << 1 << "Zanetti Irene=12@2|Bellò Niccolò=3@3" << 0 << "";
    QTest::newRow("surname and name columns, Italian headers, blank rows")
        << QByteArray("\"Cognome\",\"Nome\",\"Matricola\"\r\n,,\r\nD'Amico,Lucia,7\r\n"
                      "\"Rossi, detto \"\"Bob\"\"\",Mario,8\r\n, ,\r\n")
        << Codes::FromFile << 1 << "D'Amico Lucia=7@3|Rossi, detto \"Bob\" Mario=8@4" << 0 << "";
    QTest::newRow("codes in sequence, no code column needed")
        << QByteArray("Cognome e nome\nVerdi Anna\nNeri Luca\n") << Codes::Sequence << 100
        << "Verdi Anna=100@2|Neri Luca=101@3" << 0 << "";
    QTest::newRow("codes in sequence replace the file's codes")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;5\nNeri Luca;x\n") << Codes::Sequence << 1
        << "Verdi Anna=1@2|Neri Luca=2@3" << 0 << "";

    QTest::newRow("bad: no code column") << QByteArray("NomeAlunno\nVerdi Anna\n")
                                         << Codes::FromFile << 1 << "" << 1 << "--first-code";
    QTest::newRow("bad: no name column") << QByteArray("Verdi Anna;1\nNeri Luca;2\n")
                                         << Codes::FromFile << 1 << "" << 1 << "colonna dei nomi";
    QTest::newRow("bad: a code that is not a number")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;1\nNeri Luca;12a\n") << Codes::FromFile << 1
        << "" << 3 << "\"12a\"";
    QTest::newRow("bad: code 0 is the guest's") << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;0\n")
                                                << Codes::FromFile << 1 << "" << 2 << "\"0\"";
    QTest::newRow("bad: code past the long integer")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;2147483648\n") << Codes::FromFile << 1 << ""
        << 2 << "2147483647";
    QTest::newRow("bad: a code twice")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;4\nNeri Luca;5\nBianchi Ugo; 4\n")
        << Codes::FromFile << 1 << "" << 4 << "già alla riga 2";
    QTest::newRow("bad: no name") << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;4\n ;5\n")
                                  << Codes::FromFile << 1 << "" << 3 << "manca il nome";
    QTest::newRow("bad: a comma in a name without quotes")
        << QByteArray("NomeAlunno,IdAlunno\nRossi, Mario,12\n") << Codes::FromFile << 1 << "" << 2
        << "più campi";
    QTest::newRow("bad: a malformed line of the file")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;4\n\"Neri;5\n") << Codes::FromFile << 1 << ""
        << 3 << "non si chiude";
    QTest::newRow("bad: only the header") << QByteArray("NomeAlunno;IdAlunno\n;\n")
                                          << Codes::FromFile << 1 << "" << 1 << "non ha studenti";
    QTest::newRow("bad: empty file")
        << QByteArray("\xEF\xBB\xBF") << Codes::Sequence << 1 << "" << 1 << "vuoto";
    QTest::newRow("bad: sequence past the long integer")
        << QByteArray("NomeAlunno\nA\nB\n") << Codes::Sequence << 2147483647 << "" << 3
        << "superano";
    QTest::newRow("bad: sequence from 0")
        << QByteArray("NomeAlunno\nA\n") << Codes::Sequence << 0 << "" << 1 << "almeno 1";
}

void TestClassList::parse()
{
    QFETCH(QByteArray, csv);
    QFETCH(Codes, codes);
    QFETCH(int, firstCode);
    QFETCH(QString, students);
    QFETCH(int, badLine);
    QFETCH(QString, problem);

    const ClassList::Parsed parsed = ClassList::parse(Csv::read(csv), codes, firstCode);
    QStringList got;
    for (const ClassList::Student &s : parsed.students)
        got.append(QStringLiteral("%1=%2@%3").arg(s.name).arg(s.code).arg(s.line));
    QCOMPARE(got.join(u'|'), students);
    QCOMPARE(parsed.badLine, badLine);
    QVERIFY2(parsed.problem.contains(problem), qPrintable(parsed.problem));
}

VUVA_CORE_TEST_MAIN(TestClassList)
#include "tst_classlist.moc"
