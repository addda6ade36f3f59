#include "app/localrecord.h"
#include "register/make.h"
#include "tests/e2e/keyboard.h"
#include "tests/e2e/student.h"
#include "tests/e2e/xsession.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// The same answers by keys alone, each window confirmed as a student
// without a mouse does (Enter on OK, Alt+F4 for the close box).
bool answerByKeys(const XSession &x, int n, qulonglong q)
{
    const auto rows = [&x](const QStringList &keys) {
        for (const QString &row : keys)
            x.key(row + QStringLiteral(" space Tab"));
    };
    const auto choose = [&x](const QString &entry) {
        x.key(QStringLiteral("alt+Down"));
        QThread::msleep(800); // the list's popup is made the first time
        x.type(entry);
        x.key(QStringLiteral("Return"));
        QThread::msleep(200);
    };
    x.activate(q);
    switch (n) {
    case 1: // "4", the second of the group
        x.key(QStringLiteral("Down space Tab Return"));
        break;
    case 2: // from each row's "Entità"
        rows({QStringLiteral("Right"),
              {},
              QStringLiteral("Right"),
              QStringLiteral("Right Right"),
              {},
              QStringLiteral("Right"),
              {}});
        x.key(QStringLiteral("alt+F4"));
        break;
    case 3: // "N : 1" at the bottom left, "N : M" at the bottom right
        rows({QStringLiteral("Down"), QStringLiteral("Right Down"), QStringLiteral("Right Down")});
        x.key(QStringLiteral("Return"));
        break;
    case 4: // OK first, then the lists over the boxes 3, 0, 1, 2
        for (const char *entry : {"STU", "AUT", "LIB", "CAS"}) {
            x.key(QStringLiteral("Tab"));
            choose(QString::fromLatin1(entry));
        }
        x.key(QStringLiteral("alt+F4"));
        break;
    case 5: {
        // Focus order: OK, Attributi, STUDENTE, AUTORE, LIBRO, the help
        // button, CASA EDITRICE; each first attribute sent by its digit, the
        // focus brought back to Attributi.
        x.key(QStringLiteral("Tab"));
        for (int target : {3, 4, 1, 1, 3, 1, 2, 2, 4, 1, 4, 3}) {
            x.key(QStringLiteral("Home space ") + QString::number(target));
            x.key(target == 4 ? QStringLiteral("Tab Tab")
                              : QStringList(target, QStringLiteral("shift+Tab")).join(u' '));
        }
        // A selection goes into the answers string: Ctrl+Space lets go of
        // each list's last arrival.
        x.key(QStringLiteral(
            "Tab ctrl+space Tab ctrl+space Tab ctrl+space Tab Tab ctrl+space Tab Return"));
        break;
    }
    }
    return x.waitUntilGone(q, 10000);
}

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

// The sample exercise, test 313 of the demo register, sat on the built
// program as a classroom sits it: real windows, clicks and drags.
class TestE2ePack : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sampleByMouse();
    void sampleByKeys();

private:
    void finish(Running &run, const QDateTime &from, int records);

    std::unique_ptr<XSession> x;
    QTemporaryDir classroom;
    std::unique_ptr<Computer> computer;
    QString program;
};

void TestE2ePack::initTestCase()
{
    x = std::make_unique<XSession>();
    QVERIFY2(x->isUp(), "Xvfb did not start");
    computer = std::make_unique<Computer>(classroom.path());
    QVERIFY(RegistroNuovo::create(computer->primaryFile(), true).isEmpty());
    program = Student::openSample(*computer);
    QVERIFY(!program.isEmpty());
}

void TestE2ePack::sampleByMouse()
{
    Running run(*x, *computer, {}, program);
    QVERIFY(run.started());
    QVERIFY(Student::signIn(*x, QStringLiteral("Bianchi"), QStringLiteral("7"),
                            Student::SampleLoginTitle));
    const QDateTime from = QDateTime::currentDateTime();
    QVERIFY(Student::answerLibrary(*x));
    finish(run, from, 1);
}

void TestE2ePack::sampleByKeys()
{
    Running run(*x, *computer, {}, program);
    QVERIFY(run.started());
    QVERIFY(Keyboard::signIn(*x, QStringLiteral("Esposito"), QStringLiteral("9"), {},
                             Student::SampleLoginTitle));
    const QDateTime from = QDateTime::currentDateTime();
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x->waitForWindow(Student::questionTitle(n));
        QVERIFY2(q, qPrintable(QStringLiteral("question %1").arg(n)));
        QVERIFY2(answerByKeys(*x, n, q), qPrintable(QStringLiteral("question %1").arg(n)));
    }
    finish(run, from, 2);
}

// The panel closed at the end; the register's row of the run's student and
// the local record right.
void TestE2ePack::finish(Running &run, const QDateTime &from, int records)
{
    const struct
    {
        const char *row;
        const char *name;
    } expected[] = {{"103|313|%1|100|7", "Bianchi Niccolò"},
                    {"104|313|%1|100|9", "Esposito Mattia"}};
    QTRY_COMPARE_WITH_TIMEOUT(computer->localFile().size(), records * LocalRecord::Size, 20000);
    const qulonglong panel = x->waitForWindow(Student::ProgramTitle);
    QVERIFY(panel);
    QVERIFY(Student::closeAway(*x, panel));
    QCOMPARE(run.exitStatus(), 0);

    const auto &mine = expected[records - 1];
    QCOMPARE(Student::column(computer->primaryFile(),
                             QStringLiteral("SELECT IdAlunno || '|' || IdVerifica || '|' || Data "
                                            "|| '|' || Punteggio || '|' || NumComputer FROM "
                                            "Valutazioni ORDER BY IdAlunno"))
                 .value(records - 1),
             QVariant(QString::fromUtf8(mine.row).arg(today())));
    const QString answers =
        Student::column(computer->primaryFile(),
                        QStringLiteral("SELECT Soluzione FROM Valutazioni ORDER BY IdAlunno"))
            .value(records - 1)
            .toString();
    QVERIFY2(answers.startsWith(QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §4§ - 2.")),
             qPrintable(answers));
    QVERIFY2(answers.contains(QStringLiteral("STUDENTE-LIBRO §N : M§ ")), qPrintable(answers));
    QVERIFY2(answers.contains(QStringLiteral("5.SPOSTA GLI ATTRIBUTI NELLE ENTITÀ GIUSTE ")),
             qPrintable(answers));
    bool recorded = false;
    const QByteArray record = computer->localFile().mid((records - 1) * LocalRecord::Size);
    for (const QDateTime &when : {from, QDateTime::currentDateTime()})
        recorded = recorded || record == LocalRecord::layout(QString::fromUtf8(mine.name),
                                                             QStringLiteral("VuvaDuruzozaziv"),
                                                             LocalRecord::dateTimeField(when),
                                                             QStringLiteral("100"));
    QVERIFY2(recorded, record.constData());
}

QTEST_GUILESS_MAIN(TestE2ePack)
#include "tst_e2e_pack.moc"
