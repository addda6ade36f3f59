// Qt's own texts in the program's windows, as the program sets Qt up: in the
// C locale the tests run in, Italian, the program's own language.
#include "tests/support/testmain.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void standardButtonsAreItalian_data();
    void standardButtonsAreItalian();
    void fileDialogIsItalian();
};

void TestProgram::standardButtonsAreItalian_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cancel") << QDialogButtonBox::Cancel << QStringLiteral("Annulla");
    QTest::newRow("Yes") << QDialogButtonBox::Yes << QStringLiteral("&Sì");
    QTest::newRow("Save") << QDialogButtonBox::Save << QStringLiteral("Salva");
}

void TestProgram::standardButtonsAreItalian()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, text);
    QDialogButtonBox box(button);
    QCOMPARE(box.button(button)->text(), text);
}

// Qt's own file dialog, as the console's Apri and Esporta show it.
void TestProgram::fileDialogIsItalian()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("Cerca in:")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("File di tipo:")), qPrintable(texts.join(u'|')));
}

VUVA_TEST_MAIN(TestProgram)
#include "tst_program.moc"
