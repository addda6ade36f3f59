/*
 * Checks that DesignStyle::applySheet turns a small set of style sheets into a label's own font
 * and colour with the same result as Qt's style sheet engine. One test draws two labels, one
 * holding the sheet and one with the sheet applied by code, and compares the images. Another gives
 * it sheets it must refuse and expects the label unchanged. The last looks through the question
 * windows and two panel windows for leftover sheets.
 */
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/designstyle.h"
#include "windows/panel/frmpenalita.h"
#include "windows/panel/frmvalutazione.h"

#include <QLabel>
#include <QTest>

// The designs' style sheets become fonts and palettes: every one of them
// draws the same pixels as the sheet did, and no window keeps a sheet.
class TestDesignStyle : public QObject
{
    Q_OBJECT
private slots:
    void init() { Gui::freshRun(); }
    void cleanupTestCase() { Gui::freshRun(); }

    void samePixels_data();
    void samePixels();
    void otherSheetsAreRefused_data();
    void otherSheetsAreRefused();
    void noWindowKeepsASheet();
};

namespace {
// Both labels get the same parent size and the same place, so that a differing pixel comes from
// the label's style.
QImage drawn(QWidget &parent, QLabel *label)
{
    parent.resize(220, 40);
    label->setGeometry(4, 4, 200, 30);
    return parent.grab().toImage();
}
} // namespace

void TestDesignStyle::samePixels_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QFont>("labelFont"); // the label's font in its design
    const QFont plain;
    QFont designBold(QStringLiteral("MS Sans Serif"));
    designBold.setPointSize(12);
    designBold.setBold(true);
    QFont italic(QStringLiteral("Comic Sans MS"));
    italic.setItalic(true);
    // Every sheet of the designs' kinds, and one whose font undoes the label's bold and slant.
    QTest::newRow("colour") << "color: rgb(0, 0, 192);" << designBold;
    QTest::newRow("font") << R"(font: 9.75pt "MS Sans Serif";)" << plain;
    QTest::newRow("bold font") << R"(font: bold 9.75pt "MS Sans Serif";)" << plain;
    QTest::newRow("bold font and colour")
        << R"(font: bold 7.5pt "MS SystemEx"; color: rgb(255, 0, 0);)" << plain;
    QTest::newRow("large face") << R"(font: 15.75pt "Comic Sans MS";)" << plain;
    // No closing semicolon: the last declaration must be accepted without one.
    QTest::newRow("font over a bold italic label") << R"(font: 9.75pt "Arial")" << italic;
    QTest::newRow("font over a bold label") << R"(font: 7.5pt "Arial";)" << designBold;
}

void TestDesignStyle::samePixels()
{
    QFETCH(QString, sheet);
    QFETCH(QFont, labelFont);
    QWidget bySheet, byCode;
    auto *a = new QLabel(QStringLiteral("Peso domanda = 12,5 àè"), &bySheet);
    auto *b = new QLabel(a->text(), &byCode);
    a->setFont(labelFont);
    b->setFont(labelFont);
    // The fonts are set first, as a sheet is laid over the font its label already has.
    a->setStyleSheet(sheet);
    QVERIFY(DesignStyle::applySheet(b, sheet));
    QVERIFY(b->styleSheet().isEmpty());
    const QImage expected = drawn(bySheet, a);
    QCOMPARE(drawn(byCode, b), expected);
}

void TestDesignStyle::otherSheetsAreRefused_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("background") << "background: rgb(255, 0, 0);";
    QTest::newRow("a colour by name") << "color: red;";
    // 256 is one above the largest colour component, 255.
    QTest::newRow("a colour out of range") << "color: rgb(256, 0, 0);";
    QTest::newRow("a font without a family") << "font: bold 9pt;";
    QTest::newRow("a font in pixels") << R"(font: 12px "Arial";)";
    QTest::newRow("a selector") << "QLabel { color: rgb(0, 0, 0); }";
    QTest::newRow("two fonts") << R"(font: 9pt "Arial"; font: 8pt "Arial";)";
}

void TestDesignStyle::otherSheetsAreRefused()
{
    QFETCH(QString, sheet);
    QLabel label(QStringLiteral("x"));
    label.setStyleSheet(sheet);
    // Read after the sheet is set, since Qt may already have changed the label's font for it; what
    // counts is that the refused call leaves the font as it found it.
    const QFont font = label.font();
    QVERIFY(!DesignStyle::applySheet(&label, sheet));
    QCOMPARE(label.styleSheet(), sheet);
    QCOMPARE(label.font(), font);
}

void TestDesignStyle::noWindowKeepsASheet()
{
    // Fetching a window loads it, so the search sees its controls as they stand after loading.
    const QList<Form *> windows{&Windows312::window(1),       &Windows312::window(2),
                                &Windows312::window(3),       &Windows312::window(4),
                                &Windows312::moving(),        &Forms::get<frmPenalità>(),
                                &Forms::get<frmValutazione>()};
    for (const Form *f : windows)
        for (const QWidget *w : f->findChildren<QWidget *>())
            QVERIFY2(w->styleSheet().isEmpty(), qPrintable(w->objectName()));
}

VUVA_TEST_MAIN(TestDesignStyle)
#include "tst_designstyle.moc"
