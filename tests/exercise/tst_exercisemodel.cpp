/*
 * Checks what the loader makes of a pack: the model it builds from the built-in exercise, and the
 * faults it reports when a design or the pack is wrong. The broken cases start from DesignFixture,
 * spoil its text or the pack, run the result through load and compare the faults as text. The rows
 * of brokenDesign look for their fault among those reported, while the pack cases mostly demand
 * the exact list, which also fixes which checks stop the others from reporting. Line numbers
 * depend on the layout of the fixture's text.
 */
#include "core/answers.h"
#include "exercise/builtin.h"
#include "exercise/model.h"
#include "tests/exercise/designfixture.h"
#include "tests/support/coretestmain.h"

using namespace Exercise;

namespace {
// One string a fault, in the form file:line: message. A fault of the whole pack has no file name,
// so its string starts with ":0:".
QStringList described(const QList<Fault> &faults)
{
    QStringList lines;
    for (const Fault &f : faults)
        lines.append(describe(f));
    return lines;
}
} // namespace

class tst_ExerciseModel : public QObject
{
    Q_OBJECT

private slots:
    // Test 312, read from its designs: the kinds, weights, headers and keys
    // that the windows, the teacher's chart and the results' columns use.
    void builtInExercise()
    {
        QList<Fault> faults;
        const std::optional<Model> model = load(builtIn(), &faults);
        // A failed QVERIFY2 returns from the test, so the lines below never dereference an empty
        // model. The message lists the faults, since "no model" alone would not say why.
        QVERIFY2(model, qPrintable(described(faults).join(u'\n')));
        QVERIFY(faults.isEmpty());
        const QList<Question> &q = model->questions;
        QCOMPARE(q.size(), 5);
        QCOMPARE(q[0].kind, Kind::Choice);
        QCOMPARE(q[1].kind, Kind::Grid);
        QCOMPARE(q[2].kind, Kind::Grid);
        QCOMPARE(q[3].kind, Kind::Picture);
        QCOMPARE(q[4].kind, Kind::Move);
        const QList<int> weights = {2, 7, 9, 4, 13};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(q[i].weight, weights[i]);
        // The sum of the weights just checked: 2 + 7 + 9 + 4 + 13 = 35.
        QCOMPARE(model->totalWeight(), 35);
        // Compared to the last character, with the trailing spaces, the double space and the lone
        // quote, because these strings are searched for in stored answers. A header tidied up here
        // would no longer match what it has to cut.
        QCOMPARE(model->headers(),
                 QStringList({
                     "QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? ",
                     "2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, ATTRIBUTI O A "
                     "NESSUNO DEI DUE? ",
                     "3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? ",
                     "4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §",
                     "5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\" ",
                 }));
        QCOMPARE(q[1].rowSeparator, " ");
        QCOMPARE(q[2].rowSeparator, "");

        // The right answer of each group, in the order of the groups: the choice has one group,
        // the two grids seven and three, the picture four.
        const auto rights = [](const Question &question) {
            QStringList list;
            for (const Group &g : question.groups)
                list.append(g.rightText());
            return list;
        };
        QCOMPARE(rights(q[0]), QStringList({"4"}));
        QCOMPARE(rights(q[1]),
                 QStringList({"Attributo", "Entità", "Attributo", "Nè entità, né attributo",
                              "Entità", "Entità", "Entità"}));
        QCOMPARE(q[1].groups[3].label, "Province");
        QCOMPARE(rights(q[2]), QStringList({"N : M", "N : M", "N : M"}));
        // The lists in index order, not in the design's order.
        QCOMPARE(rights(q[3]),
                 QStringList({"TIPO DI COLTURA", "TERRENO", "COMUNE", "PROPRIETARIO"}));

        const QList<Category> &lists = q[4].categories;
        QCOMPARE(lists.size(), 6);
        QStringList titles;
        for (const Category &c : lists)
            titles.append(c.title);
        QCOMPARE(titles, QStringList({"Attributi", "PROPRIETARIO", "TIPO DI COLTURA", "TERRENO",
                                      "COMUNE", "Ridondanze"}));
        QVERIFY(lists[0].sorted);
        QVERIFY(!lists[5].reachable);
        QCOMPARE(lists[0].items.size(), 13);
        // The text keeps its tabs and the final 4, while key holds a 4 as a number. The next item
        // has key 1, so keys do not follow the items' positions.
        QCOMPARE(lists[0].items[0].text, "CAP\t\t\t4");
        QCOMPARE(lists[0].items[0].key, 4);
        QCOMPARE(lists[0].items[1].key, 1);
    }

    // The results' columns: a stored string cut by the model's headers.
    void headersCutTheAnswers()
    {
        QList<Fault> faults;
        const QStringList heads = load(builtIn(), &faults)->headers();
        // Headers 2 and 4 (counting from 0) are left out, and their columns must come back empty
        // rather than shift the others. The " - " that ends each answer is cut off but other
        // spaces stay: "A B  - " has two spaces before the dash and gives "A B " with one.
        const QString stored = heads[0] + QStringLiteral("§4§ - ") + heads[1] +
                               QStringLiteral("Rendita  §Attributo§  - ") + heads[3] +
                               QStringLiteral("A B  - ");
        QCOMPARE(Answers::split(stored, heads),
                 QStringList({"§4§", "Rendita  §Attributo§ ", "", "A B ", ""}));
    }

    // One broken design a row: the fault's line and what it says.
    void brokenDesign_data()
    {
        // Qt Test runs brokenDesign once for each row added here. The columns are the XML to
        // insert, the line of the expected fault and its message without the file name.
        QTest::addColumn<QString>("here");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        const int here = DesignFixture::HereLine;
        QTest::newRow("connection")
            << "</widget><connections><connection><sender>cmdOK</sender></connection>"
               "</connections><widget class=\"QLabel\" name=\"x\">"
            << here << "le connessioni non sono ammesse";
        QTest::newRow("slots") << "</widget><slots><slot>spia()</slot></slots><widget "
                                  "class=\"QLabel\" name=\"x\">"
                               << here << "gli slot non sono ammessi";
        QTest::newRow("custom widget")
            << "</widget><customwidgets><customwidget><class>Spia</class><extends>QWidget"
               "</extends></customwidget></customwidgets><widget class=\"QLabel\" name=\"x\">"
            << here << "widget personalizzato Spia non ammesso";
        // Here the base class differs from the row above as well as the name, but the message
        // still names only the class.
        QTest::newRow("own class, other base")
            << "</widget><customwidgets><customwidget><class>TiledPicture</class><extends>"
               "QWebView</extends></customwidget></customwidgets><widget class=\"QLabel\" "
               "name=\"x\">"
            << here << "widget personalizzato TiledPicture non ammesso";
        QTest::newRow("unknown class") << "<widget class=\"QTextBrowser\" name=\"x\"/>" << here
                                       << "la classe QTextBrowser non è ammessa";
        QTest::newRow("unknown property")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"openExternalLinks\"><bool>"
               "true</bool></property></widget>"
            << here << "la proprietà openExternalLinks non è ammessa su QLabel";
        // Designer marks a dynamic property with stdset="0". The mark does not let an unknown name
        // through: the message is the same as for an ordinary property.
        QTest::newRow("unknown dynamic property")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"source\" stdset=\"0\">"
               "<string>a</string></property></widget>"
            << here << "la proprietà source non è ammessa su QLabel";
        // The refused style sheet is quoted whole in the message, so the expected text repeats it.
        QTest::newRow("style sheet beyond font and colour")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"styleSheet\"><string>"
               "background: url(/etc/passwd)</string></property></widget>"
            << here
            << "foglio di stile non ammesso (solo font e color): background: url(/etc/passwd)";
        // The path ends in schema.png, a file the pack does hold. A loader that looked only at the
        // last part of the path would accept it, here and in the next row.
        QTest::newRow("picture up the tree")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"picture\" stdset=\"0\">"
               "<string>../../etc/schema.png</string></property></widget>"
            << here << "l'immagine ../../etc/schema.png è fuori dal pacchetto";
        QTest::newRow("picture by absolute path")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"picture\" stdset=\"0\">"
               "<string>/tmp/schema.png</string></property></widget>"
            << here << "l'immagine /tmp/schema.png è fuori dal pacchetto";
        // The ":/" prefix is how Qt addresses resources compiled into the program, so this path
        // would never be looked up on disk.
        QTest::newRow("picture of the program")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"picture\" stdset=\"0\">"
               "<string>:/assets/photo.bmp</string></property></widget>"
            << here << "l'immagine :/assets/photo.bmp è fuori dal pacchetto";
        QTest::newRow("picture not PNG by name")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"picture\" stdset=\"0\">"
               "<string>foto.bmp</string></property></widget>"
            << here << "l'immagine foto.bmp non è un PNG";
        // The fixture gives finta.png a PNG name and JPEG opening bytes, so the name alone cannot
        // pass it. The message is the same as for foto.bmp.
        QTest::newRow("picture not PNG inside")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"picture\" stdset=\"0\">"
               "<string>finta.png</string></property></widget>"
            << here << "l'immagine finta.png non è un PNG";
        // A plain name with no path, so the fault is that the file is absent, not that it lies
        // outside the pack.
        QTest::newRow("picture missing")
            << "<widget class=\"QLabel\" name=\"x\"><property name=\"picture\" stdset=\"0\">"
               "<string>altro.png</string></property></widget>"
            << here << "l'immagine altro.png non è nel pacchetto";
        // The icon's file is in the pack; the resource attribute alone is what gets it refused.
        QTest::newRow("icon from a resource file")
            << "<property name=\"windowIcon\"><iconset resource=\"a.qrc\"><normaloff>"
               "schema.png</normaloff>schema.png</iconset></property>"
            << here << "i file di risorse non sono ammessi: le immagini stanno nel pacchetto";
        QTest::newRow("section sign in a caption")
            << "<widget class=\"QRadioButton\" name=\"Option3_0\"><property name=\"text\">"
               "<string>§5§</string></property></widget>"
            << here << "Option3_0: il testo contiene \"§\", che separa le risposte";
        // The caption repeats the fixture's request, "Quanti?", in capitals. Stored answers are
        // cut where a header occurs, so a caption containing one would be taken for the start of a
        // question.
        QTest::newRow("header inside a caption")
            << "<widget class=\"QRadioButton\" name=\"Option3_0\"><property name=\"text\">"
               "<string>QUANTI? nessuno</string></property></widget>"
            << here << "Option3_0: il testo contiene l'intestazione della domanda 1";
        // The fixture's Option1_0 already has a Tag of 2, so this one makes two right answers. The
        // fault belongs to the group, here the window itself, and is reported on the window's
        // line, 4, not where the option was inserted.
        QTest::newRow("two right options")
            << "<widget class=\"QRadioButton\" name=\"Option3_0\"><property name=\"text\">"
               "<string>4</string></property><property name=\"Tag\" stdset=\"0\"><string>1"
               "</string></property></widget>"
            << 4
            << "il gruppo frmDomanda1 deve avere una sola risposta con punteggio (Tag), ne ha 2";
        QTest::newRow("mark not a number")
            << "<widget class=\"QRadioButton\" name=\"Option3_0\"><property name=\"text\">"
               "<string>4</string></property><property name=\"Tag\" stdset=\"0\"><string>due"
               "</string></property></widget>"
            << here << "il punteggio di Option3_0 non è un numero intero da 0 a 255: due";
        // A list next to the fixture's radio buttons. No single control is at fault, so the line
        // is again that of the window.
        QTest::newRow("answers of two kinds")
            << "<widget class=\"QListWidget\" name=\"Lstentita_0\"/>" << 4
            << "la domanda mescola tipi di risposta diversi";
        QTest::newRow("not well-formed") << "<widget class=\"QLabel\" name=\"x\">" << 16
                                         << "XML non valido: Opening and ending tag mismatch.";
        QTest::newRow("two windows") << "</widget><widget class=\"QWidget\" name=\"y\">" << here
                                     << "un modulo ha una sola finestra";
    }

    void brokenDesign()
    {
        QFETCH(QString, here);
        QFETCH(int, line);
        QFETCH(QString, text);
        QList<Fault> faults;
        QVERIFY(!load(DesignFixture::pack({DesignFixture::design(here)}), &faults));
        // Looks for the expected fault among all those reported, since one inserted piece may
        // break more than one rule. On failure the whole list is printed.
        QVERIFY2(
            described(faults).contains(QStringLiteral("domanda1.ui:%1: %2").arg(line).arg(text)),
            qPrintable(described(faults).join(u'\n')));
    }

    // What only the pack as a whole can break.
    void brokenPack()
    {
        using DesignFixture::design;
        // An accepted pack gives an empty list, so one comparison covers both the outcome and the
        // faults.
        const auto faultsOf = [](const Pack &pack) {
            QList<Fault> faults;
            return load(pack, &faults) ? QStringList() : described(faults);
        };
        QCOMPARE(faultsOf(DesignFixture::pack({design()})), QStringList());
        QCOMPARE(faultsOf(DesignFixture::pack({})),
                 QStringList(":0: un pacchetto ha da 1 a 10 domande, questo ne ha 0"));
        // Eleven different requests, from "Domanda A?" to "Domanda K?", but the same window name
        // in each. The single fault expected shows that a wrong count is reported without the
        // faults between questions.
        QList<QByteArray> eleven;
        for (int i = 0; i < 11; ++i)
            eleven.append(design({}, QStringLiteral("Domanda %1?").arg(QChar(u'A' + i))));
        QCOMPARE(faultsOf(DesignFixture::pack(eleven)),
                 QStringList(":0: un pacchetto ha da 1 a 10 domande, questo ne ha 11"));
        // Two identical designs share both window name and header, yet only the name is reported.
        // Renaming the window in the copy brings out the fault on the headers, where equal texts
        // count as one inside the other.
        QByteArray again = design();
        again.replace("frmDomanda1", "frmDomanda2");
        QCOMPARE(faultsOf(DesignFixture::pack({design(), design()})),
                 QStringList("domanda2.ui:4: la finestra frmDomanda1 ha il nome di quella della "
                             "domanda 1"));
        QVERIFY(faultsOf(DesignFixture::pack({design(), again}))
                    .contains("domanda2.ui:0: l'intestazione della domanda 1 sta dentro quella "
                              "della domanda 2"));
        const QString heavy = QStringLiteral(
            "<widget class=\"QFrame\" name=\"Frame1_0\"><widget class=\"QLabel\" name=\"l\">"
            "</widget><widget class=\"OptionButton\" name=\"Option1_0\"><property name=\"Tag\" "
            "stdset=\"0\"><string>200</string></property></widget></widget>");
        // Two questions of 200 points each: more than the score can count.
        QString gridOnly = QString::fromUtf8(design(heavy, QStringLiteral("Uno?")));
        // Takes out the fixture's two radio buttons, so that the option in the frame is the only
        // kind of answer left. The class name in the search keeps it from finding the Option1_0
        // that was inserted, which is an OptionButton.
        for (const char *option : {"Option1_0", "Option2_0"}) {
            const qsizetype at =
                gridOnly.indexOf(QStringLiteral("  <widget class=\"QRadioButton\" name=\"%1\"")
                                     .arg(QLatin1String(option)));
            // Removes the whole line: the + 1 takes its newline too.
            gridOnly.remove(at, gridOnly.indexOf(u'\n', at) - at + 1);
        }
        // The request and the window name change as well, or the two questions would clash before
        // their weights matter. What remains is 200 + 200 = 400, over the limit of 255.
        QString second = gridOnly;
        second.replace(QStringLiteral("Uno?"), QStringLiteral("Due?"));
        second.replace(QStringLiteral("frmDomanda1"), QStringLiteral("frmDomanda2"));
        QCOMPARE(faultsOf(DesignFixture::pack({gridOnly.toUtf8(), second.toUtf8()})),
                 QStringList(":0: il peso totale delle domande è 400: deve stare tra 1 e 255"));
        // One byte over the limit, 524289 in all. Spaces are not valid XML either, but the size is
        // the only fault reported.
        QCOMPARE(faultsOf(DesignFixture::pack({QByteArray(MaxDesignBytes + 1, ' ')})),
                 QStringList("domanda1.ui:0: il modulo è troppo grande (più di 524288 byte)"));
        // Named in the list of designs but absent from the files. The good first design adds no
        // fault.
        Pack missing = DesignFixture::pack({design()});
        missing.designs.append(QStringLiteral("../fuori.ui"));
        QCOMPARE(faultsOf(missing), QStringList("../fuori.ui:0: il modulo non è nel pacchetto"));
    }

    // A control every question window has, missing.
    void missingControl()
    {
        QString text = QString::fromUtf8(DesignFixture::design());
        // Must match the fixture's line exactly, newline included. If that line changes, nothing
        // is removed, the design still loads and the check below fails.
        text.remove(QStringLiteral(
            "  <widget class=\"QPushButton\" name=\"cmdOK\"><property name=\"text\"><string>OK"
            "</string></property></widget>\n"));
        QList<Fault> faults;
        QVERIFY(!load(DesignFixture::pack({text.toUtf8()}), &faults));
        QCOMPARE(described(faults), QStringList("domanda1.ui:4: manca il controllo cmdOK"));
    }
};

// The test class is declared in a source file, so the moc output for its Q_OBJECT has to be
// included at the end, after the class.
VUVA_CORE_TEST_MAIN(tst_ExerciseModel)
#include "tst_exercisemodel.moc"
