#include "app/module1.h"
#include "core/numbers.h"
#include "tests/questions/questiontest.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>

// Test 312's windows made from its pack, answered by scripts: the piece of
// the answers string, the points, the weight and the pixels (on the pinned
// fonts) that the compiled windows they replaced gave for the same answers,
// and the score of a whole test.
namespace {
// One step of a script: "NAME" clicks a control, "LIST=TEXT" chooses a list's
// item, "FROM>TO:PREFIX" moves the item that begins with PREFIX.
void step(Form &w, const QString &s)
{
    if (s.contains(u'>')) {
        const int from = s.section(u'>', 0, 0).toInt();
        const int to = s.section(u'>', 1).section(u':', 0, 0).toInt();
        const QString prefix = s.section(u':', 1);
        QList<QListWidget *> lists;
        auto *moving = qobject_cast<MoveQuestion *>(&w);
        QVERIFY(moving);
        lists = moving->lists();
        const auto found = lists[from]->findItems(prefix, Qt::MatchStartsWith);
        QVERIFY2(!found.isEmpty(), qPrintable(s));
        lists[from]->setCurrentItem(found.first());
        QVERIFY(moving->moveSelected(from, to));
        return;
    }
    if (s.contains(u'=')) {
        QuestionTest::choose(w.control<QComboBox>(s.section(u'=', 0, 0)), s.section(u'=', 1));
        return;
    }
    Gui::click(w.control<QWidget>(s));
}

struct Outcome
{
    QString piece, esito, weight;
    QImage picture;
};

Outcome answer(Form &w, const QStringList &script)
{
    Module1::StringaSoluzione.clear();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return {};
    for (const QString &s : script)
        step(w, s);
    Outcome o;
    o.picture = w.grab().toImage();
    Gui::click(w.control<QWidget>(QStringLiteral("cmdOK")));
    o.piece = Module1::StringaSoluzione;
    o.esito = w.control<QLabel>(QStringLiteral("lblESITO"))->text();
    o.weight = w.tag();
    return o;
}
} // namespace

class TestPackWindows : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void sameAnswers_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("esito");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("picture"); // SHA-1 of the window's pixels before OK
        QTest::newRow("1 nothing")
            << 1 << QStringList() << QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? ") << "0"
            << "2"
            << "12be54ce7ad4c7cf1bf4dd41fa24b7ef2fbaa5bc";
        QTest::newRow("1 right") << 1 << QStringList{"Option3_0"}
                                 << QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §4§ - ")
                                 << "2"
                                 << "2"
                                 << "f85861114b68f74e9a02ca20c6c0528bd95ee4ff";
        QTest::newRow("1 changed to wrong")
            << 1 << QStringList{"Option3_0", "Option3_1"}
            << QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §5§ - ") << "0"
            << "2"
            << "3d75ebe925c197fc2f182f4e8f2ab31541977ab0";
        QTest::newRow("2 nothing")
            << 2 << QStringList()
            << QStringLiteral("2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, "
                              "ATTRIBUTI O A NESSUNO DEI DUE? Rendita Terreno Codice Fiscale "
                              "Province Comune Proprietario Tipo di coltura  - ")
            << "0"
            << "7"
            << "b7601d582fc4e35ca1db62dd8d52f51cfd18f580";
        QTest::newRow("2 right")
            << 2 << QStringList{"Option2_0", "Option1_1", "Option2_2", "Option3_3",
                                "Option1_4", "Option1_5", "Option1_6"}
            << QStringLiteral(
                   "2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, ATTRIBUTI O A "
                   "NESSUNO DEI DUE? Rendita  §Attributo§ Terreno  §Entità§ Codice Fiscale  "
                   "§Attributo§ Province  §Nè entità, né attributo§ Comune  §Entità§ Proprietario  "
                   "§Entità§ Tipo di coltura  §Entità§  - ")
            << "7"
            << "7"
            << "828209d4bccddac9f1ac0a82f610dbbe8ee69a83";
        QTest::newRow("2 some rows, one wrong")
            << 2 << QStringList{"Option1_0", "Option3_2"}
            << QStringLiteral(
                   "2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, ATTRIBUTI O A "
                   "NESSUNO DEI DUE? Rendita  §Entità§ Terreno Codice Fiscale  §Nè entità, né "
                   "attributo§ Province Comune Proprietario Tipo di coltura  - ")
            << "0"
            << "7"
            << "54717278f7c377d43a74e0786bbeb7e48dbc0339";
        QTest::newRow("3 nothing")
            << 3 << QStringList()
            << QStringLiteral("3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? "
                              "TERRENO-COMUNEPROPRIETARIO-TERRENOTIPO DI COLTURA-TERRENO - ")
            << "0"
            << "9"
            << "5539e991fbebac7f6b0cb0c3f970c281f6231412";
        QTest::newRow("3 right")
            << 3 << QStringList{"Option4_0", "Option4_1", "Option4_2"}
            << QStringLiteral(
                   "3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? TERRENO-COMUNE §N "
                   ": M§ PROPRIETARIO-TERRENO §N : M§ TIPO DI COLTURA-TERRENO §N : M§  - ")
            << "9"
            << "9"
            << "1a3bc9858e22d2243ac83d15e7cdf62126e942e9";
        QTest::newRow("3 mixed")
            << 3 << QStringList{"Option1_0", "Option4_1", "Option2_2"}
            << QStringLiteral(
                   "3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? TERRENO-COMUNE §1 "
                   ": 1§ PROPRIETARIO-TERRENO §N : M§ TIPO DI COLTURA-TERRENO §1 : N§  - ")
            << "3"
            << "9"
            << "774e8eff6883b02462266dcb2788487e030761c3";
        QTest::newRow("4 nothing")
            << 4 << QStringList()
            << QStringLiteral("4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §     - ")
            << "0"
            << "4"
            << "385d094d433a7522cc2a4c4915b7a127b340db54";
        QTest::newRow("4 right") << 4
                                 << QStringList{"CmbElenco_0=TIPO DI COLTURA",
                                                "CmbElenco_1=TERRENO", "CmbElenco_2=COMUNE",
                                                "CmbElenco_3=PROPRIETARIO"}
                                 << QStringLiteral(
                                        "4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI "
                                        "§TIPO DI COLTURA TERRENO COMUNE PROPRIETARIO  - ")
                                 << "4"
                                 << "4"
                                 << "60a3e732fbf8ac03b8b7b1f94ad18ed3d0e70ba5";
        QTest::newRow("4 two swapped")
            << 4 << QStringList{"CmbElenco_0=TERRENO", "CmbElenco_1=TIPO DI COLTURA"}
            << QStringLiteral("4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §TERRENO "
                              "TIPO DI COLTURA    - ")
            << "0"
            << "4"
            << "c1d3a211b0861445aa50d40ed973993676b4b240";
        QTest::newRow("5 nothing")
            << 5 << QStringList()
            << QStringLiteral("5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\"        - ") << "0"
            << "13"
            << "57906ded3c2fff2eca506f4a4054f1ee396d9d84";
        QTest::newRow("5 right")
            << 5 << QStringList{"0>4:CAP",   "0>1:CodFisc", "0>2:CostoC", "0>2:CostoS", "0>1:Ind",
                                "0>3:Metri", "0>4:N°AB",    "0>3:N°P",    "0>4:NomeC",  "0>1:NomeP",
                                "0>2:NomeT", "0>2:Rendita", "0>1:Tel"}
            << QStringLiteral("5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\"  Tel\t\t\t1 "
                              "Rendita\t\t\t2 N°Particella\t\t3 NomeC\t\t\t4   - ")
            << "13"
            << "13"
            << "9d8febdd301e2f887ec19004ce00749b95fbab3a";
        QTest::newRow("5 some wrong, moved back and chosen")
            << 5 << QStringList{"0>1:CAP", "0>3:Tel", "3>0:Tel", "0>2:Rendita", "0>4:NomeC"}
            << QStringLiteral("5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\"  CAP\t\t\t4 "
                              "Rendita\t\t\t2  NomeC\t\t\t4   - ")
            << "2"
            << "13"
            << "6224fe0ee31c765bacb493761fc118c1bca6e897";
    }

    void sameAnswers()
    {
        QFETCH(int, question);
        QFETCH(QStringList, script);
        QFETCH(QString, piece);
        QFETCH(QString, esito);
        QFETCH(QString, weight);
        QFETCH(QString, picture);
        const Outcome got = answer(Windows312::window(question), script);
        QCOMPARE(got.piece, piece);
        QCOMPARE(got.esito, esito);
        QCOMPARE(got.weight, weight);
        const QImage pixels = got.picture.convertToFormat(QImage::Format_ARGB32);
        const QByteArray bytes(reinterpret_cast<const char *>(pixels.constBits()),
                               pixels.sizeInBytes());
        QCOMPARE(
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()),
            picture);
    }

    // A whole test answered by a script: the score's sums.
    void sameScore()
    {
        const QList<QStringList> scripts = {
            {"Option2_0"},
            {"Option2_0", "Option1_1", "Option2_2"},
            {"Option4_0", "Option4_1"},
            {"CmbElenco_0=TIPO DI COLTURA", "CmbElenco_3=PROPRIETARIO"},
            {"0>4:CAP", "0>1:CodFisc", "0>1:Tel", "0>3:Rendita"},
        };
        double points = 0, weights = 0;
        for (int n = 1; n <= 5; ++n) {
            const Outcome o = answer(Windows312::window(n), scripts[n - 1]);
            points += Numbers::leadingNumber(o.esito);
            weights += Numbers::leadingNumber(o.weight);
        }
        QCOMPARE(weights, 35.0);
        // 0 + 3 + 6 + 2 + 3: question 1 wrong, and in question 5 CAP, CodFisc
        // and Tel right, Rendita wrong, the rest left where they were.
        QCOMPARE(points, 14.0);
    }

    // A pack's moving question may keep each item's list out of its text:
    // the keys move the items as in 312, the score counts them, and no text a
    // screen reader reads, nor the answers string, holds a key.
    void keyKeptOutOfTheText()
    {
        Exercise::Pack pack = Exercise::builtIn();
        QString design = QString::fromUtf8(pack.files[QStringLiteral("frmdomanda5.ui")]);
        QStringList keys;
        static const QRegularExpression keyed(
            QStringLiteral("<string>([^<&]+)(&#9;)+(\\d)</string>"));
        for (auto it = keyed.globalMatch(design); it.hasNext();)
            keys.append(it.next().captured(3));
        QCOMPARE(keys.size(), 13);
        design.replace(keyed, QStringLiteral("<string>\\1</string>"));
        design.replace(
            QStringLiteral("<enum>Qt::ElideNone</enum>\n   </property>\n   <property "
                           "name=\"sortingEnabled\">"),
            QStringLiteral("<enum>Qt::ElideNone</enum>\n   </property>\n   <property "
                           "name=\"ItemData\" stdset=\"0\"><string>%1</string></property>\n   "
                           "<property name=\"sortingEnabled\">")
                .arg(keys.join(u',')));
        pack.files[QStringLiteral("frmdomanda5.ui")] = design.toUtf8();
        QList<Exercise::Fault> faults;
        const std::optional<Exercise::Model> model = Exercise::load(pack, &faults);
        QVERIFY2(model, qPrintable(faults.value(0).text));
        QVERIFY(model->questions[4].categories[0].keyInData);

        auto &w = static_cast<MoveQuestion &>(QuestionWindows::load(*model, pack, 4));
        Module1::StringaSoluzione.clear();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QListWidget *source = w.lists()[0];
        QCOMPARE(source->item(0)->text(), "CAP");
        // Each item, the first of the list, sent by its key as a student does.
        while (source->count() > 0) {
            const QString name = source->item(0)->text();
            const int key = model->questions[4]
                                .categories[0]
                                .items
                                .at([&] {
                                    const auto &items = model->questions[4].categories[0].items;
                                    for (qsizetype i = 0; i < items.size(); ++i)
                                        if (items[i].text == name)
                                            return i;
                                    return qsizetype(-1);
                                }())
                                .key;
            source->setFocus();
            source->setCurrentRow(0);
            QTest::keyClick(source, Qt::Key(Qt::Key_0 + key));
            QCOMPARE(w.lists()[key]->currentItem()->text(), name);
        }
        static const QRegularExpression digit(QStringLiteral("\\d"));
        for (QListWidget *list : w.lists())
            for (int row = 0; row < list->count(); ++row) {
                QAccessibleInterface *item =
                    QAccessible::queryAccessibleInterface(list)->child(row);
                QCOMPARE(item->text(QAccessible::Name), list->item(row)->text());
                QVERIFY(!item->text(QAccessible::Name).contains(digit));
            }
        w.lists()[1]->setCurrentRow(0);
        Gui::click(w.control<QWidget>(QStringLiteral("cmdOK")));
        QCOMPARE(w.control<QLabel>(QStringLiteral("lblESITO"))->text(), "13");
        // What the lists showed, names alone.
        QVERIFY(Module1::StringaSoluzione.startsWith(QStringLiteral("5.SPOSTA GLI ATTRIBUTI")));
        QVERIFY(Module1::StringaSoluzione.contains(QStringLiteral(" CodFisc ")));
        QVERIFY(!Module1::StringaSoluzione.mid(2).contains(digit));
    }
};

VUVA_TEST_MAIN(TestPackWindows)
#include "tst_packwindows.moc"
