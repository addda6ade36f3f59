#include "exercise/builtin.h"
#include "exercise/model.h"
#include "tests/exercise/designfixture.h"
#include "tests/support/coretestmain.h"

#include <QRandomGenerator>

using namespace Exercise;

// Malformed and oversized designs, made from real ones: the reader refuses
// each with a fault and never reads out of bounds, loops or exhausts the
// memory (tools/sanitize runs this under AddressSanitizer and UBSan).
class tst_DesignCorpus : public QObject
{
    Q_OBJECT

    static QList<QByteArray> corpus()
    {
        QList<QByteArray> files;
        const Pack &pack = builtIn();
        QRandomGenerator random(312); // the same corpus every run
        for (const QString &name : pack.designs) {
            const QByteArray design =
                QByteArray(pack.files[name].constData(), pack.files[name].size());
            for (int cut = 1; cut < 40; ++cut)
                files.append(design.left(design.size() * cut / 40));
            for (int i = 0; i < 40; ++i) {
                QByteArray flipped = design;
                for (int n = 0; n < 4; ++n)
                    flipped[random.bounded(flipped.size())] = char(random.bounded(256));
                files.append(flipped);
            }
        }
        // Nesting far deeper than any window, every control open.
        files.append("<ui><widget class=\"QWidget\" name=\"w\">" +
                     QByteArray("<widget class=\"QFrame\" name=\"f\">").repeated(100000));
        // Entities that would grow a small file into a large one.
        files.append("<?xml version=\"1.0\"?><!DOCTYPE ui [<!ENTITY a \"aaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                     "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                     "<ui><widget class=\"QWidget\" name=\"w\"><property name=\"windowTitle\">"
                     "<string>&c;&c;&c;</string></property></widget></ui>");
        // Very many controls, items and long texts, each within the size limit.
        const QByteArray label = "<widget class=\"QLabel\" name=\"l\"/>";
        files.append(DesignFixture::design(QString::fromUtf8(label.repeated(MaxWidgets + 1))));
        const QByteArray item =
            "<item><property name=\"text\"><string>x</string></property></item>";
        files.append(DesignFixture::design(
            QStringLiteral("<widget class=\"QComboBox\" name=\"c\">%1</widget>")
                .arg(QString::fromUtf8(item.repeated(MaxItems + 1)))));
        files.append(DesignFixture::design(
            QStringLiteral("<widget class=\"QLabel\" name=\"l\"><property name=\"text\"><string>%1"
                           "</string></property></widget>")
                .arg(QString(MaxText + 1, u'x'))));
        files.append(DesignFixture::design(
            QStringLiteral("<widget class=\"QLabel\" name=\"l\"><property name=\"geometry\"><rect>"
                           "<x>-1</x><y>99999999999</y><width>5</width><height>5</height></rect>"
                           "</property></widget>")));
        files.append(QByteArray(MaxDesignBytes + 1, '<'));
        files.append(QByteArray("\xff\xfe<\0u\0i\0>\0", 10));
        files.append(QByteArray());
        return files;
    }

private slots:
    void everyFileRefused()
    {
        const QList<QByteArray> files = corpus();
        int loaded = 0;
        for (qsizetype i = 0; i < files.size(); ++i) {
            QList<Fault> faults;
            const std::optional<Model> model = load(DesignFixture::pack({files[i]}), &faults);
            // A flip inside a text may leave a design that is still whole.
            if (model) {
                QVERIFY(faults.isEmpty());
                ++loaded;
                continue;
            }
            QVERIFY2(!faults.isEmpty(), qPrintable(QString::number(i)));
            for (const Fault &f : faults)
                QVERIFY(!f.text.isEmpty() && f.line >= 0);
        }
        QVERIFY(loaded < files.size() / 4);
    }
};

VUVA_CORE_TEST_MAIN(tst_DesignCorpus)
#include "tst_designcorpus.moc"
