/*
 * Checks how a designed font family becomes the one shown, at three levels: the name lookup
 * against made-up lists, Faces::resolve() on small widget trees, and the loaded login window
 * against the families really installed. The tree tests set every font before calling resolve(),
 * which changes the widgets in place. The family a widget asks for, read from its font(), is kept
 * apart from the family Qt matched for it, read through QFontInfo.
 */
#include "platform/faces.h"
#include "platform/form.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>

// A designed face that is not installed is replaced by its stand-in before Qt
// looks for it; the face, size, weight and metrics shown stay the same.
class TestFaces : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row as well as before each plain test.
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }
    void shownAmong_data();
    void shownAmong();
    void resolveKeepsTheLook();
    void resolveNarrowsTheGothicFace();
    void loginNamesOnlyInstalledFamilies();
};

void TestFaces::shownAmong_data()
{
    QTest::addColumn<QString>("designed");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("shown");
    const QStringList free{"Liberation Sans", "Liberation Serif", "Liberation Sans Narrow",
                           "Comic Neue", "DejaVu Sans"};
    QTest::newRow("MS Sans Serif missing") << "MS Sans Serif" << free << "Liberation Sans";
    QTest::newRow("any case") << "ms sans serif" << QStringList() << "Liberation Sans";
    QTest::newRow("MS UI Gothic") << "MS UI Gothic" << free << "Liberation Sans Narrow";
    QTest::newRow("Arial") << "Arial" << free << "Liberation Sans";
    QTest::newRow("Comic Sans MS") << "Comic Sans MS" << free << "Comic Neue";
    QTest::newRow("Elephant") << "Elephant" << free << "Liberation Serif";
    QTest::newRow("Franklin Gothic")
        << "Franklin Gothic Medium Cond" << free << "Liberation Sans Narrow";
    QTest::newRow("real face installed")
        << "MS Sans Serif" << (free + QStringList{"MS Sans Serif"}) << "MS Sans Serif";
    // The installed list is matched ignoring case, but the result keeps the spelling of the
    // designed name, not the list's.
    QTest::newRow("installed in another case")
        << "Comic Sans MS" << QStringList{"comic sans ms"} << "Comic Sans MS";
    QTest::newRow("not a designed face") << "DejaVu Sans" << free << "DejaVu Sans";
    QTest::newRow("unknown face") << "Wingdings" << free << "Wingdings";
}

void TestFaces::shownAmong()
{
    QFETCH(QString, designed);
    QFETCH(QStringList, installed);
    QFETCH(QString, shown);
    QCOMPARE(Faces::shownAmong(designed, installed), shown);
}

void TestFaces::resolveKeepsTheLook()
{
    QWidget root;
    QFont gothic(QStringLiteral("MS Sans Serif"));
    gothic.setPointSize(12);
    gothic.setBold(true);
    root.setFont(gothic);
    auto *inherits = new QLabel(&root);
    auto *sized = new QLabel(&root);
    // Only the size is set on this font, so family and bold still come from root. Resolving must
    // not turn those inherited values into lost ones.
    QFont smaller;
    smaller.setPointSizeF(9.75);
    sized->setFont(smaller);
    auto *elephant = new QLabel(&root);
    // Weight is left unset here, so this label takes bold from root while its family and italic
    // are its own.
    QFont serif(QStringLiteral("Elephant"));
    serif.setPointSize(12);
    serif.setItalic(true);
    elephant->setFont(serif);

    const QList<QWidget *> widgets{&root, inherits, sized, elephant};
    struct Look
    {
        QString family;
        qreal points;
        int weight;
        bool italic;
        qreal height;
        qreal advance;
    };
    const auto look = [](const QWidget *w) {
        // QFontInfo describes the font Qt matched, which can differ from the requested name;
        // comparing requested names would fail as soon as resolve() replaces them.
        const QFontInfo info(w->font());
        const QFontMetricsF metrics(w->font());
        return Look{info.family(),    info.pointSizeF(),
                    info.weight(),    info.italic(),
                    metrics.height(), metrics.horizontalAdvance(QStringLiteral("Verità 312"))};
    };
    // Has to be filled before resolve(), as the old fonts cannot be read from the widgets
    // afterwards.
    QList<Look> before;
    for (const QWidget *w : widgets)
        before << look(w);

    Faces::resolve(&root);

    for (qsizetype i = 0; i < widgets.size(); ++i) {
        const Look after = look(widgets[i]);
        QCOMPARE(after.family, before[i].family);
        QCOMPARE(after.points, before[i].points);
        QCOMPARE(after.weight, before[i].weight);
        QCOMPARE(after.italic, before[i].italic);
        QCOMPARE(after.height, before[i].height);
        QCOMPARE(after.advance, before[i].advance);
    }
    QCOMPARE(root.font().family(), Faces::shown(QStringLiteral("MS Sans Serif")));
    QCOMPARE(elephant->font().family(), Faces::shown(QStringLiteral("Elephant")));
    QCOMPARE(sized->font().pointSizeF(), 9.75);
    QVERIFY(sized->font().bold()); // still the parent's weight
    // A widget that takes its parent's face keeps taking it.
    QVERIFY(!inherits->testAttribute(Qt::WA_SetFont));
}

// The login's narrow face: its stand-in, smaller, as the design's lines need.
void TestFaces::resolveNarrowsTheGothicFace()
{
    QWidget root;
    QFont gothic(QStringLiteral("MS UI Gothic"));
    gothic.setPointSize(12);
    gothic.setBold(true);
    root.setFont(gothic);
    Faces::resolve(&root);
    QCOMPARE(QFontInfo(root.font()).family(), QStringLiteral("Liberation Sans Narrow"));
    // The narrow face is scaled as well as renamed: 12 points times 0.85 gives 10.2.
    QCOMPARE(root.font().pointSizeF(), 10.2);
    QVERIFY(root.font().bold());
}

void TestFaces::loginNamesOnlyInstalledFamilies()
{
    const QStringList installed = QFontDatabase::families();
    auto &login = Forms::get<frmAbout>();
    QList<QWidget *> widgets = login.findChildren<QWidget *>();
    // findChildren() returns descendants only, so the window itself is added to have its own font
    // checked too.
    widgets << &login;
    for (const QWidget *w : widgets)
        QVERIFY2(installed.contains(w->font().family(), Qt::CaseInsensitive),
                 qPrintable(w->objectName() + QStringLiteral(": ") + w->font().family()));
}

VUVA_TEST_MAIN(TestFaces)
#include "tst_faces.moc"
