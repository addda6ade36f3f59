#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The faces of the design and the installed faces that show them.
namespace Faces {

// Registers the free stand-ins with Qt for any font made later from a designed
// face; call once, right after the QApplication is made.
void substitute();

// The family among `installed` that shows `designed`: the face itself where it
// is installed, else its free stand-in; a face the design does not name is
// returned as it is.
QString shownAmong(const QString &designed, const QStringList &installed);

// The installed family that shows `designed`: the face itself where the
// machine has it, else its free stand-in; a face the design does not name is
// returned as it is.
QString shown(const QString &designed);

// Every widget of `root`, itself included, that has a face of its own gets the
// family that shows it, so that Qt finds it at once instead of looking for a
// missing family and its fallbacks first; a stand-in larger than its face is
// made smaller.
void resolve(QWidget *root);

} // namespace Faces
