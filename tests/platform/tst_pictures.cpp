#include "platform/form.h"
#include "platform/pictures.h"
#include "tests/support/gui.h"
#include "tests/support/testmain.h"
#include "windows/login/frmabout.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>

namespace {
// The image plugins this process has loaded, as the dynamic loader mapped them.
QStringList imagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps unreadable")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/") || line.contains("libjpeg"))
            found << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
    found.removeDuplicates();
    return found;
}
} // namespace

// The program's pictures come from the built-in readers: the same pixels as
// Qt's own loading, without loading an image plugin.
class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { Gui::freshRun(); }
    void loginPictureWithoutPlugins();
    void unreadablePictureIsNull();
};

void TestPictures::loginPictureWithoutPlugins()
{
    auto &login = Forms::get<frmAbout>();
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    const QPixmap shown = login.control<QLabel>(QStringLiteral("picIcon"))->pixmap();
    QVERIFY(!shown.isNull());
    QCOMPARE(imagePlugins(), QStringList());

    // Qt's own loading, plugins and all, gives the very same pixels.
    const QImage reference = QImageReader(QStringLiteral(":/assets/photo.bmp")).read();
    QVERIFY(!reference.isNull());
    QCOMPARE(shown.toImage(), QPixmap::fromImage(reference).toImage());
}

void TestPictures::unreadablePictureIsNull()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nessuna\\.bmp")));
    QVERIFY(Pictures::load(QStringLiteral(":/assets/nessuna.bmp")).isNull());
}

VUVA_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
