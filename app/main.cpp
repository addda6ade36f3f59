#include "app/module1.h"
#include "platform/form.h"
#include "platform/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Program::init(app);
    Module1::Main();
    // Runs until the student closes the panel; the hidden windows then go.
    const int status = app.exec();
    Forms::unloadAll();
    return status;
}
