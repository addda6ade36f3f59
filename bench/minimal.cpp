// The yardstick: a Qt program that only opens one dialog, built with the same
// flags as the program.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("minimal"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Una finestra di dialogo"), &dialog));
    dialog.resize(400, 420);
    dialog.show();
    return app.exec();
}
