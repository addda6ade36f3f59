// registro-verifiche: the teacher's console of the register.
//   registro-verifiche [--verifica ID] [--aggiornamento SECONDI] [REGISTRO]
#include "console/access.h"
#include "console/mainwindow.h"
#include "console/resultspage.h"
#include "core/translations.h"
#include "platform/program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>

namespace {
struct Options
{
    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Mostra questo aiuto ed esce.")};
    const QCommandLineOption test{QStringLiteral("verifica"),
                                  QStringLiteral("La verifica di cui mostrare i risultati."),
                                  QStringLiteral("ID")};
    const QCommandLineOption every{
        QStringLiteral("aggiornamento"),
        QStringLiteral("Ogni quanti secondi rileggere i risultati (3 se non indicato)."),
        QStringLiteral("SECONDI"), QStringLiteral("3")};

    explicit Options(const QCoreApplication &app)
    {
        QCoreApplication::setApplicationName(QStringLiteral("registro-verifiche"));
        QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                    .arg(Program::versionMajor())
                                                    .arg(Program::versionMinor())
                                                    .arg(Program::versionRevision()));
        parser.setApplicationDescription(
            QStringLiteral("Il registro delle verifiche: la classe, le verifiche e i risultati."));
        // Qt's own help option says "Displays help on commandline options."
        // in English whatever the catalogue: ours says it in Italian.
        parser.addOption(help);
        parser.addVersionOption();
        parser.addOption(test);
        parser.addOption(every);
        parser.addPositionalArgument(
            QStringLiteral("registro"),
            QStringLiteral("Il file del registro o l'URI postgresql:// (se manca, quello di "
                           "questo computer)."),
            QStringLiteral("[registro]"));
        parser.process(app); // --version and a wrong line end here
        if (parser.isSet(help))
            parser.showHelp();
    }
};
} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before the window system is needed: --help and
    // --version make the manual page at build time, and a wrong line ends
    // with its usage, display or not.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        Translations::install(app);
        const Options options(app);
    }
    QApplication app(argc, argv);
    Program::init(app);
    const Options options(app);
    QApplication::setDesktopFileName(QStringLiteral("registro-verifiche"));

    MainWindow window;
    bool ok = false;
    const double seconds = options.parser.value(options.every).toDouble(&ok);
    if (ok && seconds > 0)
        window.resultsPage()->setInterval(std::chrono::milliseconds(qint64(seconds * 1000)));
    window.show();
    const QStringList args = options.parser.positionalArguments();
    window.openAtStart(args.isEmpty() ? QString() : args.front());
    if (options.parser.isSet(options.test)) {
        window.resultsPage()->chooseTest(options.parser.value(options.test).toInt());
        window.pages()->setCurrentWidget(window.resultsPage());
    }
    return app.exec();
}
