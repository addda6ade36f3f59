#include "platform/faces.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

namespace Faces {
namespace {
// The windows are designed in the faces of the classroom's original machines;
// these free faces have nearly the same metrics, so every text fits its control.
const struct
{
    const char *designed;
    const char *substitute;
    double scale = 1; // the stand-in's size for the designed one's
} faces[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"MS SystemEx", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    // Narrow and smaller, as the original's Latin letters and lines are:
    // "Cognome e Nome Alunno" fits its two designed lines in the login.
    {"MS UI Gothic", "Liberation Sans Narrow", 0.85},
    {"Comic Sans MS", "Comic Neue"},
    {"Elephant", "Liberation Serif"},
    {"Franklin Gothic Medium Cond", "Liberation Sans Narrow"},
};
} // namespace

void substitute()
{
    for (const auto &f : faces)
        QFont::insertSubstitution(QString::fromLatin1(f.designed),
                                  QString::fromLatin1(f.substitute));
}

QString shownAmong(const QString &designed, const QStringList &installed)
{
    for (const auto &f : faces)
        if (designed.compare(QLatin1String(f.designed), Qt::CaseInsensitive) == 0)
            return installed.contains(designed, Qt::CaseInsensitive)
                       ? designed
                       : QString::fromLatin1(f.substitute);
    return designed;
}

QString shown(const QString &designed)
{
    // The families as Qt's own matching sees them, read once; hasFamily would
    // also ask fontconfig for aliases, about 1 M instructions a call.
    static const QStringList installed = QFontDatabase::families();
    return shownAmong(designed, installed);
}

void resolve(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!w->testAttribute(Qt::WA_SetFont))
            continue; // it takes its parent's face, resolved there
        QFont font = w->font();
        const QStringList families = font.families();
        if (families.isEmpty())
            continue;
        const QString family = shown(families.first());
        if (family == families.first())
            continue;
        font.setFamilies({family});
        for (const auto &f : faces)
            if (families.first().compare(QLatin1String(f.designed), Qt::CaseInsensitive) == 0 &&
                f.scale != 1 && font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * f.scale);
        w->setFont(font);
    }
}

} // namespace Faces
