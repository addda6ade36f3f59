#include "app/localrecord.h"
#include "register/make.h"
#include "tests/e2e/student.h"
#include "tests/e2e/xsession.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString LoginTitle = QStringLiteral("^313ProgettazioneDB$");

// The sample exercise's right answers, by the clicks and drags of a student:
// its designs keep 312's places, with their own keys.
void fillRight(const XSession &x, int n, qulonglong q)
{
    switch (n) {
    case 1:
        x.click(q, 92, 156); // "4"
        break;
    case 2: // Attributo, Entità, Attributo, Nè, Entità, Attributo, Entità
        for (QPoint p : {QPoint(404, 112), QPoint(300, 160), QPoint(404, 216), QPoint(540, 280),
                         QPoint(312, 344), QPoint(412, 400), QPoint(300, 456)})
            x.click(q, p.x(), p.y());
        break;
    case 3: // N : 1, N : M, N : M
        for (QPoint p : {QPoint(372, 144), QPoint(468, 216), QPoint(476, 304)})
            x.click(q, p.x(), p.y());
        break;
    case 4:
        Student::choose(x, q, {496 + 72, 120 + 10}, QStringLiteral("AUT")); // top right
        Student::choose(x, q, {296 + 72, 328 + 10}, QStringLiteral("LIB")); // centre
        Student::choose(x, q, {288 + 72, 496 + 10}, QStringLiteral("CAS")); // bottom
        Student::choose(x, q, {104 + 72, 120 + 10}, QStringLiteral("STU")); // top left
        break;
    case 5: {
        // The attributes in the list's order, each to its entity's list
        // (1 STUDENTE, 2 AUTORE, 3 LIBRO, 4 CASA EDITRICE); the first is
        // dragged each time.
        const int targets[] = {3, 4, 1, 1, 3, 1, 2, 2, 4, 1, 4, 3};
        const QPoint lists[] = {{},
                                {8 + 52, 280 + 70},
                                {200 + 60, 280 + 70},
                                {376 + 60, 280 + 70},
                                {568 + 56, 280 + 70}};
        for (int target : targets) {
            x.drag(q, {200 + 30, 64 + 8}, lists[target]);
            QThread::msleep(150);
        }
        break;
    }
    }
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

private:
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
    QVERIFY(
        Student::exec(computer->primaryFile(),
                      QStringLiteral("UPDATE Verifiche SET bloccato = 0 WHERE IdVerifica = 313")));
    program = classroom.filePath(QStringLiteral("313ProgettazioneDB"));
    QVERIFY(QFile::link(QStringLiteral(VUVA_PROGRAM), program));
}

void TestE2ePack::sampleByMouse()
{
    Running run(*x, *computer, {}, program);
    QVERIFY(run.started());
    QVERIFY(Student::signIn(*x, QStringLiteral("Bianchi"), QStringLiteral("7"), LoginTitle));
    const QDateTime from = QDateTime::currentDateTime();
    for (int n = 1; n <= 5; ++n) {
        const qulonglong q = x->waitForWindow(Student::questionTitle(n));
        QVERIFY2(q, qPrintable(QStringLiteral("question %1").arg(n)));
        fillRight(*x, n, q);
        QVERIFY(Student::confirm(*x, n, q));
    }
    QTRY_COMPARE_WITH_TIMEOUT(computer->localFile().size(), LocalRecord::Size, 20000);
    const qulonglong panel = x->waitForWindow(Student::ProgramTitle);
    QVERIFY(panel);
    QVERIFY(Student::closeAway(*x, panel));
    QCOMPARE(run.exitStatus(), 0);

    QCOMPARE(Student::column(computer->primaryFile(),
                             QStringLiteral("SELECT IdAlunno || '|' || IdVerifica || '|' || Data "
                                            "|| '|' || Punteggio || '|' || NumComputer FROM "
                                            "Valutazioni")),
             QVariantList{QStringLiteral("103|313|%1|100|7").arg(today())});
    const QString answers = Student::column(computer->primaryFile(),
                                            QStringLiteral("SELECT Soluzione FROM Valutazioni"))
                                .value(0)
                                .toString();
    QVERIFY2(answers.startsWith(QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §4§ - 2.")),
             qPrintable(answers));
    QVERIFY2(answers.contains(QStringLiteral("STUDENTE-LIBRO §N : M§ ")), qPrintable(answers));
    QVERIFY2(answers.contains(QStringLiteral("5.SPOSTA GLI ATTRIBUTI NELLE ENTITÀ GIUSTE ")),
             qPrintable(answers));
    bool recorded = false;
    for (const QDateTime &when : {from, QDateTime::currentDateTime()})
        recorded = recorded ||
                   computer->localFile() == LocalRecord::layout(QStringLiteral("Bianchi Niccolò"),
                                                                QStringLiteral("VuvaDuruzozaziv"),
                                                                LocalRecord::dateTimeField(when),
                                                                QStringLiteral("100"));
    QVERIFY(recorded);
}

QTEST_GUILESS_MAIN(TestE2ePack)
#include "tst_e2e_pack.moc"
