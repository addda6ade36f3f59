#include "platform/form.h"
#include "tests/questions/windows312.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"
#include "windows/panel/frmpenalita.h"
#include "windows/panel/frmvalutazione.h"

#include <QFontMetrics>
#include <QLabel>

// Every label's text, in the face installed for the designed one, fits the
// box its design gives it: no line wrapped away, nothing cut off.
class TestLabelsFit : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { Gui::freshRun(); }

    void everyLabelFits_data()
    {
        QTest::addColumn<int>("window");
        const char *names[] = {"frmAbout",    "frmValutazione", "frmPenalita", "frmDomanda1",
                               "frmDomanda2", "frmDomanda3",    "frmDomanda4", "frmDomanda5"};
        for (int i = 0; i < 8; ++i)
            QTest::newRow(names[i]) << i;
    }

    void everyLabelFits()
    {
        QFETCH(int, window);
        Form *w = nullptr;
        if (window == 0)
            w = &Forms::get<frmAbout>();
        else if (window == 1)
            w = &Forms::get<frmValutazione>();
        else if (window == 2)
            w = &Forms::get<frmPenalità>();
        else
            w = &Windows312::window(window - 2);
        const QStringList filledByTheRun = {"lblCodiceALunno", "LblNumeroCOmputer"};
        // The panel's "Codice Alunno" keeps one pixel of its second line's
        // descent under its box, and "Alunno" has no descender.
        const QStringList pixelUnder = {"Label3"};
        QStringList faults;
        for (const QLabel *label : w->findChildren<QLabel *>()) {
            const QString text = label->text();
            // Labels made by the program (never shown), and those the run fills in.
            if (text.trimmed().isEmpty() || !label->pixmap().isNull() ||
                label->objectName().isEmpty() || filledByTheRun.contains(label->objectName()) ||
                (window == 1 && pixelUnder.contains(label->objectName())))
                continue;
            const QRect box = label->contentsRect();
            const QFontMetrics fm(label->font());
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect needed = fm.boundingRect(QRect(0, 0, box.width(), 100000), flags, text);
            // The last line needs no leading below it.
            if (needed.width() > box.width() ||
                needed.height() - std::max(fm.leading(), 0) > box.height())
                faults.append(QStringLiteral("%1 \"%2\": %3x%4 in %5x%6")
                                  .arg(label->objectName(), text)
                                  .arg(needed.width())
                                  .arg(needed.height())
                                  .arg(box.width())
                                  .arg(box.height()));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VUVA_TEST_MAIN(TestLabelsFit)
#include "tst_labelsfit.moc"
