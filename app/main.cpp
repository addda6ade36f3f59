#include "app/module1.h"
#include "platform/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Program::init(app);
    Module1::Main();
    return app.exec();
}
