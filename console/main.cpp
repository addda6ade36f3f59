// registro-verifiche: the teacher's console of the register.
//   registro-verifiche [--verifica ID] [--aggiornamento SECONDI] [REGISTRO]
#include "console/access.h"
#include "console/mainwindow.h"
#include "console/resultspage.h"
#include "platform/program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Program::init(app);
    QApplication::setApplicationName(QStringLiteral("registro-verifiche"));
    QApplication::setDesktopFileName(QStringLiteral("registro-verifiche"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Il registro delle verifiche: la classe, le verifiche e i risultati."));
    parser.addHelpOption();
    const QCommandLineOption test(QStringLiteral("verifica"),
                                  QStringLiteral("La verifica di cui mostrare i risultati."),
                                  QStringLiteral("ID"));
    const QCommandLineOption every(
        QStringLiteral("aggiornamento"),
        QStringLiteral("Ogni quanti secondi rileggere i risultati (3 se non indicato)."),
        QStringLiteral("SECONDI"), QStringLiteral("3"));
    parser.addOption(test);
    parser.addOption(every);
    parser.addPositionalArgument(
        QStringLiteral("registro"),
        QStringLiteral("Il file del registro o l'URI postgresql:// (se manca, quello di questo "
                       "computer)."),
        QStringLiteral("[registro]"));
    parser.process(app);

    MainWindow window;
    bool ok = false;
    const double seconds = parser.value(every).toDouble(&ok);
    if (ok && seconds > 0)
        window.resultsPage()->setInterval(std::chrono::milliseconds(qint64(seconds * 1000)));
    window.show();
    const QStringList args = parser.positionalArguments();
    window.openRegister(args.isEmpty() ? ConsoleAccess::thisComputer() : args.front());
    if (parser.isSet(test)) {
        window.resultsPage()->chooseTest(parser.value(test).toInt());
        window.pages()->setCurrentWidget(window.resultsPage());
    }
    return app.exec();
}
