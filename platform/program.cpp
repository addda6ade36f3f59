#include "platform/program.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>

#include <cstdio>
#include <unistd.h>

static void initAssets()
{
    Q_INIT_RESOURCE(assets);
}

namespace Program {
namespace {
QString &exeNameOverride()
{
    static QString name;
    return name;
}

// The windows are designed in the faces of the classroom's original machines;
// these free faces have nearly the same metrics, so every text fits its control.
void substituteFaces()
{
    const struct
    {
        const char *designed;
        const char *substitute;
    } faces[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"MS SystemEx", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"MS UI Gothic", "Liberation Sans"},
        {"Comic Sans MS", "Comic Neue"},
        {"Elephant", "Liberation Serif"},
        {"Franklin Gothic Medium Cond", "Liberation Sans Narrow"},
    };
    for (const auto &f : faces)
        QFont::insertSubstitution(QString::fromLatin1(f.designed),
                                  QString::fromLatin1(f.substitute));
}
} // namespace

QString title()
{
    return QStringLiteral("VuvaDuruzozaziv");
}

QString exeName()
{
    if (!exeNameOverride().isEmpty())
        return exeNameOverride();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void setExeName(const QString &name)
{
    exeNameOverride() = name;
}

int versionMajor()
{
    return VUVA_VERSION_MAJOR;
}

int versionMinor()
{
    return VUVA_VERSION_MINOR;
}

int versionRevision()
{
    return VUVA_VERSION_PATCH;
}

void init(QApplication &app)
{
    initAssets();
    substituteFaces();
    QFont standard(QStringLiteral("MS Sans Serif"));
    standard.setPointSize(8);
    app.setFont(standard);
    app.setApplicationName(title());
    // Hidden windows must not keep the program alive, and closing the last
    // visible one must not end it behind the run's back: the panel decides.
    app.setQuitOnLastWindowClosed(false);
}

void endNow()
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

} // namespace Program
