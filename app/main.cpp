#include "app/module1.h"
#include "core/translations.h"
#include "platform/form.h"
#include "platform/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Any argument is answered before the window system is needed: --help and
    // --version make the manual page at build time, and a wrong line ends
    // with its usage, display or not.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        Translations::install(app);
        if (const auto status = Program::answerCommandLine(app))
            return *status;
    }
    QApplication app(argc, argv);
    Program::init(app);
    // Hidden windows must not keep the program alive, and closing the last
    // visible one must not end it behind the run's back: the panel decides.
    app.setQuitOnLastWindowClosed(false);
    Module1::Main();
    // Runs until the student closes the panel; the hidden windows then go.
    const int status = app.exec();
    Forms::unloadAll();
    return Program::finish(status);
}
