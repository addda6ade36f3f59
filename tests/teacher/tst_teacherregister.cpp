/*
 * Calls TeacherRegister's functions within the test program and reads the register back through a
 * query or the class list. The tests that write build their own RegisterFixture, so no row carries
 * over from one data row to the next. A refused call has to throw, and what was read before it
 * must equal what is read after it. The import test takes its engine from a data row, so it can
 * run on more than one kind of register.
 */
#include "core/failure.h"
#include "register/location.h"
#include "teacher/teacherregister.h"
#include "tests/register/registerfixture.h"
#include "tests/support/coretestmain.h"

#include <optional>

// The teacher's steps that only the console uses yet, on a real register
// file: what they refuse, and that a refusal leaves the register as it was.
class TestTeacherRegister : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFixture::startServer(); }
    void cleanupTestCase() { RegisterFixture::stopServer(); }
    // Qt Test finds a test's rows by name, from the slot with the same name plus "_data", so the
    // two have to be renamed together.
    void testCode_data();
    void testCode();
    void refusals_data();
    void refusals();
    void importClassAllOrNothing_data() { RegisterFixture::bothEngines(); }
    void importClassAllOrNothing();
};

void TestTeacherRegister::testCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code"); // 0: refused
    QTest::newRow("three digits") << "312" << 312;
    QTest::newRow("spaces around") << " 999 " << 999;
    QTest::newRow("lowest") << "100" << 100;
    QTest::newRow("a leading zero: the file name would not start with it") << "012" << 0;
    QTest::newRow("two digits") << "31" << 0;
    QTest::newRow("four digits") << "3120" << 0;
    QTest::newRow("a letter") << "31a" << 0;
    QTest::newRow("a sign") << "+31" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestTeacherRegister::testCode()
{
    QFETCH(QString, typed);
    QFETCH(int, code);
    // A refusal is an empty optional, which becomes the 0 of the table. Accepting "012" would give
    // 12 and fail.
    QCOMPARE(TeacherRegister::testCode(typed).value_or(0), code);
}

void TestTeacherRegister::refusals_data()
{
    // The number picks a case in refusals(). A new row needs a new case there, or it falls into
    // the default.
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("refused");
    QTest::newRow("a result that is not there")
        << 0 << "nessun risultato dell'alunno 104 per la verifica 312";
    QTest::newRow("an empty name") << 1 << "il nome dello studente è vuoto";
    QTest::newRow("a student who is not there") << 2 << "lo studente 999 non è nel registro";
    QTest::newRow("a code of two digits") << 3 << TeacherRegister::testCodeRule();
    QTest::newRow("a code the register has") << 4 << "la verifica 312 è già nel registro";
    QTest::newRow("the guest's name")
        << 5 << "\"ospite\" è il nome dell'ospite del programma, non di uno studente";
    QTest::newRow("a right-to-left override")
        << 6
        << "il nome contiene un carattere di controllo o che cambia la direzione del testo "
           "(U+202E)";
}

void TestTeacherRegister::refusals()
{
    QFETCH(int, step);
    QFETCH(QString, refused);
    RegisterFixture fx;
    fx.make(fx.primaryFile());
    const TeacherRegister::Access file(fx.primaryFile());
    // Student 103 has a result for test 312 and the first step asks for 104's, so a deletion that
    // ignored the student would lower the count below.
    fx.exec(fx.primaryFile(), {"INSERT INTO Valutazioni (IdAlunno, IdVerifica, Data, Punteggio) "
                               "VALUES (103, 312, '2026-12-18', 90)"});
    // One text covers what the steps could change: names, number of results, test codes. The class
    // and Verifiche must have rows, because group_concat over none is NULL and would make the
    // whole text NULL.
    const QString state =
        "SELECT (SELECT group_concat(NomeAlunno) FROM \"elencoALunni5°Attuale\") "
        "|| (SELECT count(*) FROM Valutazioni) || (SELECT group_concat(IdVerifica) "
        "FROM Verifiche)";
    const QVariantList before = fx.column(fx.primaryFile(), state);
    try {
        switch (step) {
        case 0:
            TeacherRegister::deleteResult(file, 312, 104);
            break;
        case 1:
            TeacherRegister::renameStudent(file, 103, "  ");
            break;
        case 2:
            TeacherRegister::renameStudent(file, 999, "Nuovo Nome");
            break;
        case 3:
            TeacherRegister::addTestWithCode(file, "31", "Titolo", 1, 1);
            break;
        case 4:
            TeacherRegister::addTestWithCode(file, "312", "Titolo", 1, 1);
            break;
        case 5:
            // Neither the capital nor the spaces around it let the reserved name through.
            TeacherRegister::renameStudent(file, 103, " Ospite ");
            break;
        default:
            // U+202E turns the text after it around, so this name would be displayed as "Neri
            // Luca".
            TeacherRegister::renameStudent(file, 103, QStringLiteral("Neri \u202eacuL"));
        }
        QFAIL("not refused");
    } catch (const TeacherRegister::Refused &r) {
        QCOMPARE(r.message, refused);
    }
    QCOMPARE(fx.column(fx.primaryFile(), state), before);
}

// A class goes in whole, in its order, or not at all: a code the register
// refuses at the last row leaves the class as it was, on either engine.
void TestTeacherRegister::importClassAllOrNothing()
{
    QFETCH(bool, server);
    RegisterFixture fx;
    fx.makePrimary(RegisterFixture::engineOf(server));
    const TeacherRegister::Access access(Registro::dataSourcePath(fx.teachersPrimary()));
    const auto classOf = [&] {
        QStringList names;
        for (const ResultsTable::Student &s : TeacherRegister::classList(access))
            names << QStringLiteral("%1=%2").arg(s.name).arg(s.code);
        return names;
    };
    const QStringList before = classOf();
    QList<ClassList::Student> students;
    for (int i = 0; i < 3000; ++i)
        students.append({i + 2, QStringLiteral("Studente %1").arg(2999 - i), 5000 + i});
    // The code of the first new student again, after 3000 acceptable rows.
    students.append({3002, QStringLiteral("Doppio"), 5000});

    QVERIFY_THROWS_EXCEPTION(Failure, TeacherRegister::importClass(access, students));
    QCOMPARE(classOf(), before);

    // Without the duplicate the same list goes in, so the failed import has left nothing that
    // blocks it.
    students.removeLast();
    TeacherRegister::importClass(access, students);
    const QStringList after = classOf();
    QCOMPARE(after.size(), before.size() + 3000);
    QCOMPARE(after.mid(0, before.size()), before);
    QCOMPARE(after[before.size()], QStringLiteral("Studente 2999=5000"));
    QCOMPARE(after.last(), QStringLiteral("Studente 0=7999"));
}

VUVA_CORE_TEST_MAIN(TestTeacherRegister)
#include "tst_teacherregister.moc"
