#include "tests/support/testmain.h"
class TestPreparaVerifica : public QObject
{
    Q_OBJECT
};
VUVA_TEST_MAIN(TestPreparaVerifica)
#include "tst_preparaverifica.moc"
