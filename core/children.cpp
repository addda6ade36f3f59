/*
 * Ends the program when a required child is absent, naming the parent by its object name, or by
 * its class if that is empty.
 */
#include "core/children.h"

#include <QtGlobal>

namespace Children {

void missing(const QObject *parent, const QString &name, const char *kind)
{
    const QString owner = parent->objectName().isEmpty()
                              ? QString::fromLatin1(parent->metaObject()->className())
                              : parent->objectName();
    qFatal("%s has no %s named \"%s\"", qPrintable(owner), kind, qPrintable(name));
}

} // namespace Children
