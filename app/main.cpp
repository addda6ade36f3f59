#include "app/module1.h"
#include "platform/form.h"
#include "platform/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // --help and --version answer without a window system: a manual page is
    // made from them at build time.
    if (Program::wantsTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        return *Program::answerCommandLine(app);
    }
    QApplication app(argc, argv);
    if (const auto status = Program::answerCommandLine(app))
        return *status;
    Program::init(app);
    Module1::Main();
    // Runs until the student closes the panel; the hidden windows then go.
    const int status = app.exec();
    Forms::unloadAll();
    return Program::finish(status);
}
