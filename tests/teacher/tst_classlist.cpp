/*
 * Checks how a class list in CSV becomes students with codes. Each row's bytes go through
 * Csv::read() and then ClassList::parse(), with codes either taken from the file or counted up
 * from a first code. A row expects either the students, written as compact text, or no students at
 * all with the line at fault and a piece of the message.
 */
#include "teacher/classlist.h"
#include "tests/support/coretestmain.h"

using Codes = ClassList::Codes;
// Makes the type known to Qt's meta types, which the codes column and its QFETCH rely on.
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

    // The blanks around a name are trimmed, and 12 stays before 3: students are not sorted by
    // code.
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
    // The code "x" would be refused if codes came from the file; in sequence that column is not
    // looked at.
    QTest::newRow("codes in sequence replace the file's codes")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;5\nNeri Luca;x\n") << Codes::Sequence << 1
        << "Verdi Anna=1@2|Neri Luca=2@3" << 0 << "";

    QTest::newRow("bad: no code column") << QByteArray("NomeAlunno\nVerdi Anna\n")
                                         << Codes::FromFile << 1 << "" << 1 << "--first-code";
    QTest::newRow("bad: no name column") << QByteArray("Verdi Anna;1\nNeri Luca;2\n")
                                         << Codes::FromFile << 1 << "" << 1 << "colonna dei nomi";
    // "12a" is refused whole, not read as 12, and the good student before it is dropped too: a
    // list is taken in full or not at all.
    QTest::newRow("bad: a code that is not a number")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;1\nNeri Luca;12a\n") << Codes::FromFile << 1
        << "" << 3 << "\"12a\"";
    QTest::newRow("bad: code 0 is the guest's") << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;0\n")
                                                << Codes::FromFile << 1 << "" << 2 << "\"0\"";
    // One more than 2147483647, the largest signed 32-bit number.
    QTest::newRow("bad: code past the long integer")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;2147483648\n") << Codes::FromFile << 1 << ""
        << 2 << "2147483647";
    QTest::newRow("bad: a code twice")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;4\nNeri Luca;5\nBianchi Ugo; 4\n")
        << Codes::FromFile << 1 << "" << 4 << "già alla riga 2";
    QTest::newRow("bad: no name") << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;4\n ;5\n")
                                  << Codes::FromFile << 1 << "" << 3 << "manca il nome";
    // Ospitelli begins with the guest's name "ospite" and is accepted: that name is refused only
    // as a whole.
    QTest::newRow("names of any script, accents and apostrophes")
        << QByteArray("NomeAlunno;IdAlunno\nNguy\xE1\xBB\x85n Th\xE1\xBB\x8B;4\n"
                      "\xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA9 D'Arco;5\nOspitelli Ugo;6\n")
        << Codes::FromFile << 1
        << "Nguy\u1EC5n Th\u1ECB=4@2|\u0633\u0627\u0631\u0629 D'Arco=5@3|Ospitelli Ugo=6@4" << 0
        << "";
    // Names with characters that could steer a terminal or reorder the text shown; the message
    // gives the code point, since the character itself may be invisible. Some literals are split
    // in two because a hex escape takes in every hex digit after it: "\x9B" followed by "31m"
    // would be read as one longer escape. In the last entry the guest's name is recognised in
    // spite of blanks and capitals.
    const struct
    {
        const char *name;
        QByteArray row; // the third line's
        const char *problem;
    } steering[] = {
        {"an escape code", "\x1b[2J\x1b[31mNeri Luca;5\n", "(U+001B)"},
        {"a line break in quotes", "\"Neri\r\nLuca\";5\n", "(U+000D)"},
        {"a tab in quotes", "\"Neri\tLuca\";5\n", "(U+0009)"},
        {"a C1 control",
         "Neri \xC2\x9B"
         "31m Luca;5\n",
         "(U+009B)"},
        {"a right-to-left override",
         "Neri \xE2\x80\xAE"
         "acuL;5\n",
         "(U+202E)"},
        {"a right-to-left isolate", "Neri \xE2\x81\xA7Luca\xE2\x81\xA9;5\n", "(U+2067)"},
        {"a right-to-left mark", "Neri\xE2\x80\x8F Luca;5\n", "(U+200F)"},
        {"a line separator", "Neri\xE2\x80\xA8Luca;5\n", "(U+2028)"},
        {"the guest's name", " OsPiTe ;5\n", "\"ospite\""},
    };
    for (const auto &c : steering)
        QTest::addRow("bad: %s", c.name)
            << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;4\n") + c.row << Codes::FromFile << 1
            << "" << 3 << c.problem;
    // The free comma makes three fields under two headers. The row is refused, since otherwise "
    // Mario" would be read as the code.
    QTest::newRow("bad: a comma in a name without quotes")
        << QByteArray("NomeAlunno,IdAlunno\nRossi, Mario,12\n") << Codes::FromFile << 1 << "" << 2
        << "più campi";
    // A fault found while reading the CSV comes out of parse() with its own line and message.
    QTest::newRow("bad: a malformed line of the file")
        << QByteArray("NomeAlunno;IdAlunno\nVerdi Anna;4\n\"Neri;5\n") << Codes::FromFile << 1 << ""
        << 3 << "non si chiude";
    QTest::newRow("bad: only the header") << QByteArray("NomeAlunno;IdAlunno\n;\n")
                                          << Codes::FromFile << 1 << "" << 1 << "non ha studenti";
    QTest::newRow("bad: empty file")
        << QByteArray("\xEF\xBB\xBF") << Codes::Sequence << 1 << "" << 1 << "vuoto";
    // A would get 2147483647 and B has no number left, so the fault is on B's line, 3.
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
    // Puts name, code and line in one string, so a single comparison covers the number of
    // students, their order and their content.
    for (const ClassList::Student &s : parsed.students)
        got.append(QStringLiteral("%1=%2@%3").arg(s.name).arg(s.code).arg(s.line));
    QCOMPARE(got.join(u'|'), students);
    QCOMPARE(parsed.badLine, badLine);
    // An empty expected piece is contained in any text, so for accepted files this line checks
    // nothing; badLine does.
    QVERIFY2(parsed.problem.contains(problem), qPrintable(parsed.problem));
}

VUVA_CORE_TEST_MAIN(TestClassList)
#include "tst_classlist.moc"
